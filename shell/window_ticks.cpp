/*
 * Keeps a progress window alive while a long database statement runs: update records the count and
 * text and shows them, and tick, called back through the database, shows the last ones again, at
 * most once a second.
 */
#include "shell/window_ticks.h"

#include <utility>

#include "platform/sys/clock.h"
#include "platform/sys/rt_error.h"

namespace shell {

WindowTicks::WindowTicks(dao::Database& db, long reportNo)
    : reportNo_(reportNo), shownAt_(sys::clock().monotonicSeconds()), ticks_(db, [this] { tick(); }) {}

// Resetting shownAt_ here makes the next tick wait a full second after any update.
void WindowTicks::told(std::int64_t done, std::string text) {
    done_ = done;
    text_ = std::move(text);
    shownAt_ = sys::clock().monotonicSeconds();
}

void WindowTicks::update(std::int64_t done, const std::string& text, PIS_UpdateFlags flags) {
    told(done, text);
    PIS_Update(done, text, reportNo_, flags);
}

void WindowTicks::tick() {
    const double now = sys::clock().monotonicSeconds();
    // For example, shown at 10.0, a tick at 10.6 does nothing and one at 11.2 shows again.
    if (now < shownAt_ + 1) return;
    shownAt_ = now;
    try {
        std::int64_t done = done_;
        PIS_Update(done, text_, reportNo_, {.force = true});
    } catch (const sys::RtError& e) {
        // Nothing may unwind through the statement: the Stop is delivered by the next
        // word outside it.
        if (e.number() == sys::kErrUserAbort) gPISAbort = sys::kErrUserAbort;
    }
}

}  // namespace shell
