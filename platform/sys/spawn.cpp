/*
 * Starts external programs through a replaceable Spawner whose built-in form uses posix_spawnp:
 * start leaves the child running with a detached thread reaping it, and run waits for it,
 * optionally collecting its standard output through a pipe. defaultPrinter asks lpstat through
 * whichever spawner setSpawner installed.
 */
#include "platform/sys/spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace sys {
namespace {

// The pointers point into the strings of argv, so the result is valid only while argv lives; the
// trailing nullptr ends the list as posix_spawnp requires.
std::vector<char*> cArgs(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

class SystemSpawner : public Spawner {
public:
    int start(const std::vector<std::string>& argv) override {
        if (argv.empty()) return ENOENT;
        pid_t pid = 0;
        auto args = cArgs(argv);
        // posix_spawnp searches PATH for args[0] and returns its error number instead of setting
        // errno.
        int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
        if (err != 0) return err;
        // Reaped in the background so that started programs leave no zombies.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        return 0;
    }

    // exitStatus stays -1 unless the child exits normally, for example when a signal ends it.
    int run(const std::vector<std::string>& argv, int& exitStatus, std::string* output) override {
        exitStatus = -1;
        if (argv.empty()) return ENOENT;
        int fds[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (output) {
            if (pipe(fds) != 0) return errno;
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
        }
        pid_t pid = 0;
        auto args = cArgs(argv);
        int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (output) {
            // The parent's write end must close before reading, or read would never see end of
            // file while the parent still holds it.
            close(fds[1]);
            if (err == 0) {
                char buf[4096];
                for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
                    if (n < 0 && errno == EINTR) continue;
                    if (n < 0) break;
                    output->append(buf, size_t(n));
                }
            }
            close(fds[0]);
        }
        if (err != 0) return err;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
        return 0;
    }
};

SystemSpawner systemSpawner;
Spawner* installedSpawner = &systemSpawner;

}  // namespace

Spawner& spawner() { return *installedSpawner; }
// Passing nullptr restores the built-in spawner.
void setSpawner(Spawner* s) { installedSpawner = s ? s : &systemSpawner; }

// Splits on spaces and tabs outside double quotes; quotes are dropped and have no escape. Example:
// a "b c" "" gives a, then b c, then an empty argument, since a quote alone marks an argument as
// started.
std::vector<std::string> splitArguments(std::string_view line) {
    std::vector<std::string> out;
    std::string arg;
    bool inQuotes = false, inArg = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inArg) out.push_back(std::move(arg));
            arg.clear();
            inArg = false;
        } else {
            arg += c;
            inArg = true;
        }
    }
    if (inArg) out.push_back(std::move(arg));
    return out;
}

std::string defaultPrinter() {
    if (const char* p = std::getenv("PRINTER"); p && *p) return p;
    std::string out;
    int status = -1;
    if (spawner().run({"lpstat", "-d"}, status, &out) != 0 || status != 0) return {};
    // "system default destination: NAME"; other texts mean there is none.
    const std::string marker = "system default destination: ";
    size_t at = out.find(marker);
    if (at == std::string::npos) return {};
    // Takes everything after the marker, trimming only trailing newlines, carriage returns and
    // spaces: "system default destination: office" followed by a newline gives office.
    std::string name = out.substr(at + marker.size());
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == ' '))
        name.pop_back();
    return name;
}

}  // namespace sys
