#include "platform/sys/clock.h"

#include <ctime>

namespace sys {
namespace {

class SystemClock : public Clock {
public:
    double secondsSinceMidnight() const override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::tm local{};
        localtime_r(&ts.tv_sec, &local);
        return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
    }
    // The coarse clock: the read looks at it for every line to know when a yield is
    // due, and a tick of a few milliseconds is all a yield or a window needs.
    double monotonicSeconds() const override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
        return double(ts.tv_sec) + ts.tv_nsec / 1e9;
    }
    double dateTimeSerial() const override {
        constexpr double kUnixEpochSerial = 25569;  // 1 January 1970
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::tm local{};
        localtime_r(&ts.tv_sec, &local);
        double localSeconds = double(ts.tv_sec) + double(local.tm_gmtoff) + ts.tv_nsec / 1e9;
        return kUnixEpochSerial + localSeconds / 86400.0;
    }
};

const SystemClock systemClock;
const Clock* installedClock = &systemClock;

long long nanosOf(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

}  // namespace

long long fileClockNanos() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return nanosOf(t);
}

long long fileClockTick() {
    static const long long tick = [] {
        timespec t{};
        return clock_getres(CLOCK_REALTIME_COARSE, &t) == 0 && nanosOf(t) > 0 ? nanosOf(t) : 1'000'000LL;
    }();
    return tick;
}

const Clock& clock() { return *installedClock; }
void setClock(const Clock* c) { installedClock = c ? c : &systemClock; }

}  // namespace sys
