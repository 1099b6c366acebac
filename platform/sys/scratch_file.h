#pragma once
// A file for what a long job sets aside and reads back later, in the folder it is given
// (beside the data it comes from, so that a full disk is told as that disk's) and without
// a name from the moment it is made, so that nothing is left behind however the program
// ends. Failures (a full disk) raise sys::RtError.
#include <string>
#include <string_view>

#include "platform/sys/file.h"

namespace sys {

class ScratchFile {
public:
    explicit ScratchFile(const std::string& folder);

    // Appends the bytes; gives where they begin (0-based).
    long append(std::string_view bytes);
    // `count` bytes from 0-based `at` into `out`, whose room is used again.
    void readAt(long at, long count, std::string& out);

private:
    File file_;
    long size_ = 0;
};

}  // namespace sys
