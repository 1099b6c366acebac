#pragma once
// A QApplication for the whole test program. Include in one .cpp of a Qt test
// executable and register it there:
//   static auto* const env = testing::AddGlobalTestEnvironment(new testsupport::QtApplicationEnvironment);
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace testsupport {

class QtApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Without a runtime folder from the session, Qt makes one in the temporary
        // folder and leaves it there: the tests give it one that goes with them.
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            std::string pattern = (std::filesystem::temp_directory_path() / "dravolin-runtime-XXXXXX").string();
            if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
            runtime_ = pattern;
            setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        }
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        app_.reset();
        if (runtime_.empty()) return;
        unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        std::filesystem::remove_all(runtime_, ec);
    }

private:
    int argc_ = 1;
    char name_[8] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::string runtime_;
};

}  // namespace testsupport
