/*
 * Checks how dao::Value turns numbers into text, reads numbers back and compares, how
 * coerceForColumn fits a value to a column's type, and which names isValidName accepts. The table
 * tests loop over a case array with SCOPED_TRACE, so a failure names its case. Failures that
 * should raise are caught as sys::RtError and matched on number().
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/dao/schema.h"
#include "platform/dao/value.h"
#include "platform/sys/rt_error.h"

using dao::ColumnType;
using dao::FieldType;
using dao::Value;

TEST(DaoValue, TextOfNumbersHasNoExponentAndNoTrailingZeros) {
    // The 0.1 + 0.2 case expects "0.3", so asText must not print every digit of the stored double,
    // which is not exactly 0.3.
    struct Case { double v; const char* text; } cases[] = {
        {20261231235950.0, "20261231235950"}, {2.5, "2.5"}, {-0.125, "-0.125"},
        {1e20, "100000000000000000000"}, {1.5e-7, "0.00000015"}, {0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Value(c.v).asText(), c.text);
    }
    // 9007199254740993 is 2^53 + 1, which no double holds, so this checks that a long long is
    // written from the integer itself.
    EXPECT_EQ(Value(static_cast<long long>(9007199254740993LL)).asText(), "9007199254740993");
}

// However large or small, the text holds every digit it shows and reads back as the
// value: no cut at a buffer's end, no underflow to "0".
TEST(DaoValue, TextOfNumbersKeepsTheValueAtAnyMagnitude) {
    const std::string zeros70(70, '0');
    struct Case { const char* name; double v; std::string text; } cases[] = {
        {"1e70", 1e70, "1" + zeros70},
        {"-1e70", -1e70, "-1" + zeros70},
        {"1e23 in its shortest digits", 1e23, "1" + std::string(23, '0')},
        {"16 digits kept whole", 1234567890123456.0, "1234567890123456"},
        {"1e-45", 1e-45, "0." + std::string(44, '0') + "1"},
        {"-2.5e-60", -2.5e-60, "-0." + std::string(59, '0') + "25"},
        {"the largest double", std::numeric_limits<double>::max(), ""},
        {"the smallest double", std::numeric_limits<double>::denorm_min(), ""},
        {"1e-300", 1e-300, "0." + std::string(299, '0') + "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Value(c.v).asText();
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text);
        }
        // Any exponent letter, plus sign or space in the text fails here.
        EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
        double back = 0;
        ASSERT_TRUE(dao::parseNumber(text, back)) << text;
        // Exact equality, not EXPECT_DOUBLE_EQ, so the text must give back the very same double.
        EXPECT_EQ(back, c.v) << text;
    }
}

TEST(DaoValue, NullAndNonNumbersRaise) {
    try {
        Value().asText();
        FAIL();
    } catch (const sys::RtError& e) {
        EXPECT_EQ(e.number(), 94);
    }
    EXPECT_THROW(Value("12abc").asDouble(), sys::RtError);
    // Surrounding spaces are allowed around numeric text, while trailing letters raise.
    EXPECT_DOUBLE_EQ(Value(" 12.5 ").asDouble(), 12.5);
    // True compares equal to -1.
    EXPECT_EQ(Value(true), Value(-1));
}

TEST(DaoCoerce, ValuesTakeTheColumnsType) {
    const ColumnType lng{FieldType::Long, 0}, integer{FieldType::Integer, 0}, byte{FieldType::Byte, 0},
        boolean{FieldType::Boolean, 0}, text5{FieldType::Text, 5}, dbl{FieldType::Double, 0};
    struct Case { const char* name; Value in; ColumnType col; Value out; } cases[] = {
        {"half rounds to even", Value(2.5), lng, Value(2)},
        {"odd half rounds up", Value(3.5), lng, Value(4)},
        {"negative half", Value(-2.5), lng, Value(-2)},
        {"stamp stays whole", Value(20261231235959.0), lng, Value(20261231235959LL)},
        {"huge clamps", Value(1e30), lng, Value(9223372036854775807LL)},
        {"integer clamps", Value(40000), integer, Value(32767)},
        {"byte clamps at zero", Value(-5), byte, Value(0)},
        {"numeric text", Value(" 12 "), lng, Value(12)},
        {"boolean from number", Value(5), boolean, Value(-1)},
        {"boolean from word", Value("False"), boolean, Value(0)},
        {"number to text", Value(12.5), text5, Value("12.5")},
        {"text that fits", Value("abcde"), text5, Value("abcde")},
        {"text to double", Value("0.25"), dbl, Value(0.25)},
        {"null stays null", Value(), lng, Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dao::coerceForColumn(c.in, c.col, "f"), c.out);
    }
}

TEST(DaoCoerce, RefusesWhatTheColumnCannotHold) {
    struct Case { const char* name; Value in; ColumnType col; int err; } cases[] = {
        {"word in a number", Value("abc"), {FieldType::Long, 0}, 3421},
        {"empty text in a number", Value(""), {FieldType::Double, 0}, 3421},
        {"text too long", Value("abcdef"), {FieldType::Text, 5}, 3163},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            dao::coerceForColumn(c.in, c.col, "f");
            ADD_FAILURE() << "no error";
        } catch (const sys::RtError& e) {
            EXPECT_EQ(e.number(), c.err);
        }
    }
}

TEST(DaoNames, OnlyWordCharacters) {
    EXPECT_TRUE(dao::isValidName("LogLnID_2"));
    for (const char* bad : {"", "a b", "a;b", "x\"", "drop--", "a.b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(dao::isValidName(bad));
    }
    // Word characters alone are not enough; 65 of them are too long.
    EXPECT_FALSE(dao::isValidName(std::string(65, 'a')));
}
