/*
 * Sets DRAVOLIN_HOME to a new temporary folder and XDG_DATA_HOME to a sibling named with "-data",
 * and puts both variables back and removes both folders when the object goes. Plain helpers read
 * and write whole files as bytes.
 */
#include "tests/support/temp_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

// The variable's value, nothing when it is not set; then sets it.
std::optional<std::string> replaceVariable(const char* name, const std::string& value) {
    const char* previous = std::getenv(name);
    std::optional<std::string> kept = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv(name, value.c_str(), 1);
    return kept;
}

void restoreVariable(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

}  // namespace

TempHome::TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dravolin-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // The data folder is only named here and not created; removing it later does nothing when it
    // was never made.
    dataHome_ = path_ + "-data";
    previousHome_ = replaceVariable("DRAVOLIN_HOME", path_);
    previousDataHome_ = replaceVariable("XDG_DATA_HOME", dataHome_);
}

TempHome::~TempHome() {
    restoreVariable("DRAVOLIN_HOME", previousHome_);
    restoreVariable("XDG_DATA_HOME", previousDataHome_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::remove_all(dataHome_, ec);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened reads as an empty string rather than throwing.
    s << in.rdbuf();
    return s.str();
}

}  // namespace testsupport
