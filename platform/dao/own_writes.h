#pragma once
// The writes this process makes to its database files, known where they happen: every
// connection reaches its files through a VFS that forwards each call to SQLite's own
// and notes the file's stamp (size, times, file number) after each write of a main
// database file. A stamp found changed before the next such write was changed by
// another program, whether or not a transaction of this process was open meanwhile,
// which a stamp taken after a commit would cover. Internal to the database layer.
//
// A write of another program within the file system's clock tick (a few milliseconds)
// of one of this process leaves the stamp as it was and is not seen.
#include <string>

namespace dao::detail {

// The VFS's name, for sqlite3_open_v2; it is registered at the first call.
const char* ownWritesVfs();

// Whether another program was seen writing the database file at `path` since the last
// call for it; the call forgets it.
bool outsideWriteTaken(const std::string& path);

}  // namespace dao::detail
