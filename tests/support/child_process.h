#pragma once
// Runs part of a test in a forked child: to kill it at a chosen moment, or to meet
// file modes as an ordinary user does (root is not refused by them).
#include <functional>
#include <string>

#include <sys/types.h>

namespace testsupport {

// Starts `body` in a child, which ends with its result as exit status (an escaped
// exception gives 99). With `asOrdinaryUser`, a root child first becomes nobody.
pid_t startChild(const std::function<int()>& body, bool asOrdinaryUser = false);
// Waits for the child: its exit status, or 128 + the signal that ended it.
int waitChild(pid_t pid);
// startChild then waitChild.
int runInChild(const std::function<int()>& body, bool asOrdinaryUser = false);

// In a child only: a root process becomes nobody, so that file modes bind it. False
// when that fails.
bool becomeOrdinaryUser();

// In a child only: an empty file system of `bytes` bytes mounted over `folder`, seen by
// this process alone, so that writing there meets a full disk. When it goes, the folder
// is the plain one again, so that whoever made it can remove it.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, long bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // False when the system does not allow it (no privilege to mount).
    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// Lets the ordinary user of a child read, write and enter `path` and everything below.
void openToEveryone(const std::string& path);

}  // namespace testsupport
