#pragma once
// Wall-clock and CPU timing shared by the bench programs.
#include <sys/resource.h>

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds since t.
inline double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Seconds that f takes.
template <typename F>
double seconds(F&& f) {
    auto t0 = Clock::now();
    f();
    return since(t0);
}

// User and system seconds of every thread of the process so far.
inline double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return secs(use.ru_utime) + secs(use.ru_stime);
}

}  // namespace bench
