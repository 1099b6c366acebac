#pragma once
// The user's own folders for a whole test program: HOME and the XDG folders (settings,
// caches, data, state, the runtime folder) in one temporary folder, removed at the end,
// so that what Qt or the program keeps there (a file dialog's state in QtProject.conf,
// a font cache) leaves the real home as the run found it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ProgramHome {
public:
    ProgramHome();
    ~ProgramHome();
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

private:
    std::string path_;
    std::vector<std::pair<const char*, std::optional<std::string>>> previous_;
};

}  // namespace testsupport
