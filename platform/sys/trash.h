#pragma once
// The desktop's trash, laid out as freedesktop.org's Trash standard has it: the home
// trash under the user's data folder (files/ holds what was moved, info/ a .trashinfo
// per item with its original path and when it was moved), the trash file managers show
// and empty. Only the home trash is used, and only by a rename: an item on another file
// system would be copied, so it has no trash here. Plain POSIX rather than Qt's
// QFile::moveToTrash, so that the shell's logic, which has no Qt, moves a site's folder
// without a seam registered from above.
#include <string>

namespace sys {

// The home trash folder that can take `path` by a rename, made when missing; "" when it
// cannot be made or lies on another file system than `path`.
std::string trashFor(const std::string& path);

// Moves `path` into the trash under a free name, the name going to `trashedAs` (the
// item's path in files/). Returns 0, or the errno of the failure (EXDEV when there is
// no trash for it), leaving the item where it was and no .trashinfo behind.
int moveToTrash(const std::string& path, std::string& trashedAs);

// Removes the home trash's .trashinfo files that name `path` but whose item is not in
// files/: what a move cut off between reserving its name and the rename leaves.
void dropStrayTrashInfo(const std::string& path);

}  // namespace sys
