#pragma once
// The writes this process makes to its database files, known where they happen: every
// connection reaches its files through a VFS that forwards each call to SQLite's own
// and watches each main database file's stamp (size, times, file number) around this
// process's writes. A stamp changed where no write of this process explains it was
// changed by another program, whether or not a transaction of this process was open
// meanwhile, which a stamp taken after a commit would cover.
//
// The layer looks (fstat on a descriptor of its own) before a write of this process
// that comes a clock tick or more after its last one, and when the stamp is asked for;
// between, it knows what its own writes leave: the size they reach, times no later
// than the clock read just after the last of them. So a run of page writes costs one
// look, not two stat() a page.
// Seen: a change by another program more than a clock tick after this process's last
// write before it (or its opening), whatever locks it takes or not, and whether it
// comes between two writes of one commit, between commits, or after the last.
// Not seen: a write of another program less than the file system's clock tick (a few
// milliseconds) after one of this process, which leaves the times as an own write would,
// unless it leaves the file another size than this process's writes make it. A file put
// in place of the path is not seen by the looks (the descriptor holds the file SQLite
// writes) but where the stamp is asked for by the path (ownStamp, closedFileStamp).
#include <string>

struct stat;

namespace dao::detail {

// The VFS's name, for sqlite3_open_v2; it is registered at the first call.
const char* ownWritesVfs();

// Whether another program was seen writing the database file at `path` since the last
// call for it; the call forgets it.
bool outsideWriteTaken(const std::string& path);

// The stamp of the database file at `path` (closedFileStamp's form) as this process's
// last write, or its opening, left it, looked at now; "" when another program was seen
// writing it since the last call (which forgets it, as outsideWriteTaken), or when the
// path names a file this process does not have open.
std::string ownStamp(const std::string& path);

// A file's stamp as closedFileStamp gives it.
std::string stampText(const struct stat& st);

}  // namespace dao::detail
