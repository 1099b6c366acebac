#pragma once
// A progress window kept moving through a long statement of the site database (an
// index made over millions of lines, a count, the copy of a compaction): once a second
// it is told again what it was last told, so that its seconds count on. Only a commit's
// writes to the disk run no step that could tell it. Only for statements run on the
// thread of the windows.
#include <cstdint>
#include <string>

#include "core/progress.h"
#include "platform/dao/database.h"

namespace shell {

class WindowTicks {
public:
    WindowTicks(dao::Database& db, long reportNo);
    WindowTicks(const WindowTicks&) = delete;
    WindowTicks& operator=(const WindowTicks&) = delete;

    // What the window was just told: its count and its text.
    void told(std::int64_t done, std::string text);
    // Tells the window its count and text, which the ticks then tell again.
    void update(std::int64_t done, const std::string& text, PIS_UpdateFlags flags = {});

private:
    void tick();

    long reportNo_;
    std::int64_t done_ = 0;
    std::string text_;
    double shownAt_;
    dao::TicksWhile ticks_;
};

}  // namespace shell
