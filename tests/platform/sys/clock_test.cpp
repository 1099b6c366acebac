#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include <stdexcept>

// A clock installed for a scope is gone with it, an error included, and nested scopes
// put back the clock each found; a clock read after its object has gone would read
// freed memory.
TEST(ScopedClock, PutsBackTheClockItFoundHoweverItsScopeEnds) {
    const sys::Clock* system = &sys::clock();
    sys::ManualClock outer, inner;
    outer.setDateTimeSerial(1);
    inner.setDateTimeSerial(2);
    {
        const sys::ScopedClock outerInstalled(outer);
        try {
            const sys::ScopedClock innerInstalled(inner);
            EXPECT_EQ(sys::clock().dateTimeSerial(), 2);
            throw std::runtime_error("the scope ends early");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(&sys::clock(), &outer);
    }
    EXPECT_EQ(&sys::clock(), system);
}
