/*
 * Turns a system clock time into fixed-width UTC text, either ISO style or a compact form for file
 * names, by way of one shared split into calendar and clock parts.
 */
#include "services/TimeStamp.h"

#include <cstdio>

namespace {

struct Parts {
    int year, month, day, hour, minute, second, millisecond;
};

// Rounds down instead of toward zero, so times before 1970 keep a non-negative time of day: one
// millisecond before the epoch gives 1969-12-31 23:59:59.999. Anything finer than a millisecond is
// dropped.
Parts Split(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto ms = floor<milliseconds>(time);
    auto days = floor<std::chrono::days>(ms);
    year_month_day ymd{days};
    hh_mm_ss<milliseconds> hms{ms - days};
    return Parts{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), int(hms.hours().count()),
                 int(hms.minutes().count()), int(hms.seconds().count()), int(hms.subseconds().count())};
}

}  // namespace

std::string TimeStamp::UtcIso(std::chrono::system_clock::time_point time) {
    Parts p = Split(time);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.year, p.month, p.day, p.hour, p.minute,
                  p.second, p.millisecond);
    return buf;
}

std::string TimeStamp::UtcCompact(std::chrono::system_clock::time_point time) {
    Parts p = Split(time);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d-%03d", p.year, p.month, p.day, p.hour, p.minute, p.second,
                  p.millisecond);
    return buf;
}
