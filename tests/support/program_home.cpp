/*
 * Points HOME and the XDG folder variables at folders inside one new temporary folder, keeping
 * each earlier value; on destruction it restores every variable and removes the folder.
 */
#include "tests/support/program_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

ProgramHome::ProgramHome() {
    // mkdtemp replaces the trailing XXXXXX in place, so pattern then names the folder it made.
    std::string pattern = (std::filesystem::temp_directory_path() / "dravolin-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_STATE_HOME", "/.local/state"},
        {"XDG_RUNTIME_DIR", "/runtime"},
    };
    for (const auto& [name, below] : folders) {
        const std::string folder = path_ + below;
        std::filesystem::create_directories(folder);
        const char* was = std::getenv(name);
        // An unset variable is kept as nullopt so the destructor unsets it rather than setting it
        // empty.
        previous_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        setenv(name, folder.c_str(), 1);
    }
    // Qt takes a runtime folder only when it is the user's alone.
    std::filesystem::permissions(path_ + "/runtime", std::filesystem::perms::owner_all);
}

ProgramHome::~ProgramHome() {
    for (const auto& [name, value] : previous_) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    std::error_code ec;
    // Errors land in ec, so a leftover file cannot make the destructor throw.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
