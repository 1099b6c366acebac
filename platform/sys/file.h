#pragma once
// An open file, closed when the object goes. Stands in for the old numbered files:
// sequential input and output, append, and binary access by 1-based byte position.
// Failures raise sys::RtError with the VB number of the errno.
#include <string>
#include <string_view>

namespace sys {

class File {
public:
    enum class Access { Input, Output, Append, Binary };

    File() = default;
    ~File() { close(); }
    File(File&& o) noexcept;
    File& operator=(File&& o) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Output truncates or creates; Append and Binary create a missing file; Binary
    // opens read-only when writing is refused. Raises RtError.
    void open(const std::string& path, Access access);
    bool isOpen() const { return fd_ >= 0; }
    void close();
    const std::string& path() const { return path_; }

    long length() const;
    // Whether the path names this open file now: false once the file was renamed or
    // deleted, or another was put under its name.
    bool isAt(const std::string& path) const;
    // Up to `count` bytes from the 1-based position; fewer at the end of the file.
    std::string readAt(long position, long count);
    // The same into `out`, whose room is used again.
    void readAt(long position, long count, std::string& out);
    // Writes at the current position (the end, for Append).
    void write(std::string_view bytes);
    void seekEnd();
    // Cuts the file to `length` bytes (what a write cut short added goes). Raises RtError.
    void truncate(long length);
    // The next line without its break; LF, CR LF and CR all end a line. False at the end.
    bool readLine(std::string& line);

private:
    int fd_ = -1;
    std::string path_;
    std::string pending_;  // bytes read ahead by readLine
    bool eof_ = false;
};

// What File::write hands its bytes to: ::write unless a test puts a layer of its own
// in between (a disk that fills part way through a write). Gives what ::write gives.
using WriteLayer = long (*)(int fd, const std::string& path, std::string_view bytes);
// Puts `layer` under every File::write while it lives, then the one it found.
class ScopedWriteLayer {
public:
    explicit ScopedWriteLayer(WriteLayer layer);
    ~ScopedWriteLayer();
    ScopedWriteLayer(const ScopedWriteLayer&) = delete;
    ScopedWriteLayer& operator=(const ScopedWriteLayer&) = delete;

private:
    WriteLayer previous_;
};

}  // namespace sys
