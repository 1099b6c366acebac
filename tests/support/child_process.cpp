/*
 * Forks test children and collects how they ended, with helpers a child calls before its real
 * work: dropping root to nobody, mounting a small private tmpfs over a folder, and widening modes
 * so that user can reach a tree. startChild must be paired with waitChild on the pid it returns,
 * and runInChild does both.
 */
#include "tests/support/child_process.h"

#include <filesystem>
#include <iostream>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

pid_t startChild(const std::function<int()>& body, bool asOrdinaryUser) {
    // Flushing before the fork keeps text still buffered from being written twice, once by each
    // process.
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = ::fork();
    // The parent gets the child's pid, or -1 when fork fails, and returns it as it is.
    if (pid != 0) return pid;
    // 99 survives only when body throws a std::exception, since code is set only once body
    // returns; a failed switch to nobody ends with 98 instead.
    int code = 99;
    try {
        if (asOrdinaryUser && !becomeOrdinaryUser()) ::_exit(98);
        code = body();
    } catch (const std::exception& e) {
        std::cerr << "child: " << e.what() << "\n";
    }
    std::cerr.flush();
    ::_exit(code);
}

int waitChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child killed by SIGKILL (9) yields 137, so a kill is told apart from an ordinary exit code
    // below 128.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int runInChild(const std::function<int()>& body, bool asOrdinaryUser) {
    return waitChild(startChild(body, asOrdinaryUser));
}

bool becomeOrdinaryUser() {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() != 0) return true;
    // Groups are dropped first and the gid is set before the uid, since once the uid is nobody the
    // process may change neither.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

SmallDisk::SmallDisk(const std::string& folder, long bytes) : folder_(folder) {
    // The mount namespace of its own, made private recursively, keeps the tmpfs out of the
    // parent's view; either failure leaves mounted_ false.
    if (::unshare(CLONE_NEWNS) != 0) return;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Detached at once, though files on it may still be open: the folder cannot be
// removed while anything is mounted over it.
SmallDisk::~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void openToEveryone(const std::string& path) {
    namespace fs = std::filesystem;
    const auto all = fs::perms::all;
    fs::permissions(path, all, fs::perm_options::add);
    if (!fs::is_directory(path)) return;
    for (const auto& e : fs::recursive_directory_iterator(path))
        fs::permissions(e.path(), all, fs::perm_options::add);
}

}  // namespace testsupport
