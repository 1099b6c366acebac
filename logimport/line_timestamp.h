#pragma once
// The date and time of a parsed log line as one date serial: days since 30 December
// 1899, the fraction the time of day. It orders lines, groups visits and decides
// overlaps with earlier additions.
//
// Every date and time part must be a number within its range (day 1 to the month's
// length, month 1-12, hour 0-23 or 24:00:00, minute and second 0-59, a year of up to
// four digits, four-digit ones from 1900 taken as written): a line is never stored
// under a date its text does not name. The moment a visit's gap past it must be a date
// as well, so the last two hours of 31 December 9999 are refused.
#include <cstdint>
#include <limits>
#include <string>

#include "logimport/log_format.h"

// The date and time of day a line names: the date part (0 for none) and the time.
struct LineWhen {
    long date = 0;
    double time = 0;
    // Refused only for being later than the last moment a line can be stored (its
    // visit's reach would pass the calendar's end).
    bool pastLastStorable = false;
};

// The date part from the day, month (number, else name) and year fields; 0 when the
// fields make no date.
long STTA_LineDateSerial(const LogFields& fields);
// Whether the line's date and time are readable and in the calendar; `when` gets them
// (date 0 when they are not).
bool STTA_LineDateTimeHold(const LogFields& fields, LineWhen& when);
// The time part as text with eight decimals (".41667824"); "0" parts when unreadable.
std::string STTA_LineTimeText(const LogFields& fields);
// Date plus time, rounded to the second. Also stored in `timestamp`, and in
// `firstTimestamp` while that is still 0.
double STTA_LineTimestamp(const LogFields& fields, double& timestamp, double& firstTimestamp);
// The same with the date and time already read (by the split).
double STTA_LineTimestamp(const LineWhen& when, double& timestamp, double& firstTimestamp);

// The stamps (yyyymmddhhnnss) of date serials. The lines of a read share few days, so
// the calendar date of the last day is kept: most lines cost no calendar arithmetic.
class LineStamps {
public:
    std::int64_t of(double serial);
    // The same of a count of seconds as core::serialSeconds gives them.
    std::int64_t ofSeconds(long long seconds);

private:
    long long day_ = std::numeric_limits<long long>::min();  // the last day, whole days from the origin
    std::int64_t date_ = 0;                                  // its yyyymmdd
};
