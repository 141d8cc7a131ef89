// Calendar arithmetic on 64-bit second counts (proleptic Gregorian, no time zone), masks,
// the tick counter and random numbers.
#include "platform/pf_time.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <random>

#include "platform/core/pf_core_internal.h"

namespace pf {

// Local wall time minus UTC in seconds, as measured by the latest NowLocal call; 0 until the first
// one. Relaxed order is enough because no other data is published with it.
std::atomic<int64_t> internal::localOffsetSeconds{0};

// [SECTION] calendar

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
static int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as the last months of the previous year, which puts the leap day
    // at the end of the shifted year.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are moved by 399 first to round down:
    // year -1 falls in era -1, not 0.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // Months run from March = 0 to February = 11, and (153 * month + 2) / 5 gives the days before
    // each: April, month 1, gives 155 / 5 = 31.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For that last date era 4 gives 584388 and doe is 135080, which add up to 719468, so the
    // result is 0.
    return era * 146097 + doe - 719468;
}

struct Civil { int64_t year; int month, day, hour, minute, second; };

// The inverse of DaysFromCivil, with the time of day split off first; it uses the same March-based
// years.
static Civil CivilFromSeconds(int64_t s) {
    int64_t days = s / 86400;
    int64_t rest = s % 86400;
    // Keeps the time of day in 0..86399 for moments before 1970: -1 becomes day -1 with rest
    // 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) { rest += 86400; --days; }
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // The corrections take out the leap days so that the division by 365 stays right up to the
    // last day of the era: doe = 146096 gives 145999 / 365 = 399, not 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = int(doy - (153 * mp + 2) / 5 + 1);
    c.month = int(mp < 10 ? mp + 3 : mp - 9);
    // Gives January and February back to the calendar year they belong to.
    c.year = yoe + era * 400 + (c.month <= 2);
    c.hour = int(rest / 3600);
    c.minute = int(rest / 60 % 60);
    c.second = int(rest % 60);
    return c;
}

// Writes through all six pointers without a test, so each must point to a variable.
void internal::CivilOf(int64_t seconds, int64_t* year, int* month, int* day, int* hour, int* minute, int* second) {
    Civil c = CivilFromSeconds(seconds);
    *year = c.year; *month = c.month; *day = c.day; *hour = c.hour; *minute = c.minute; *second = c.second;
}

static bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1..12, since it indexes the table; ParseTime checks the month before it calls this.
static int DaysInMonth(int64_t y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Turns the local clock fields into seconds as if they were UTC, so the result is wall time, and
// its distance from the real UTC count is the zone offset: two hours ahead of UTC stores 7200.
// tm_year counts from 1900 and tm_mon from 0.
int64_t NowLocal() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int64_t wall = DaysFromCivil(int64_t(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday) * 86400 +
                   local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    internal::localOffsetSeconds.store(wall - int64_t(now), std::memory_order_relaxed);
    return wall;
}

int YearOf(int64_t s)   { return int(CivilFromSeconds(s).year); }
int MonthOf(int64_t s)  { return CivilFromSeconds(s).month; }
int DayOf(int64_t s)    { return CivilFromSeconds(s).day; }
int HourOf(int64_t s)   { return CivilFromSeconds(s).hour; }
int MinuteOf(int64_t s) { return CivilFromSeconds(s).minute; }
int SecondOf(int64_t s) { return CivilFromSeconds(s).second; }

// [SECTION] masks

enum Field { F_NONE, F_YEAR4, F_YEAR2, F_MONTH, F_DAY, F_HOUR, F_MINUTE, F_SECOND };

// The field that starts at mask[i] ('%' + letters), with its length in the mask.
static Field FieldAt(const Text& mask, size_t i, size_t* length) {
    // The first match wins, so "%yyyy" must stand before "%yy", or a four-digit year would be read
    // as a two-digit one followed by "yy".
    static const struct { const char* code; Field field; } codes[] = {
        {"%yyyy", F_YEAR4}, {"%yy", F_YEAR2}, {"%mm", F_MONTH}, {"%dd", F_DAY},
        {"%hh", F_HOUR},    {"%ii", F_MINUTE}, {"%ss", F_SECOND}};
    // For F_NONE the length is left untouched; the callers step over that one character
    // themselves.
    if (mask[i] != '%') return F_NONE;
    for (const auto& c : codes) {
        size_t n = std::char_traits<char>::length(c.code);
        if (mask.compare(i, n, c.code) == 0) { *length = n; return c.field; }
    }
    return F_NONE;
}

// width counts digits without the minus sign: -5 with width 4 gives "-0005". Longer numbers are
// not cut.
static void AppendDigits(Text& out, int64_t v, int width) {
    Text digits;
    bool negative = v < 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the smallest int64_t,
    // which has no positive counterpart.
    uint64_t u = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    do { digits.insert(digits.begin(), char('0' + u % 10)); u /= 10; } while (u);
    while (int(digits.size()) < width) digits.insert(digits.begin(), '0');
    if (negative) out += '-';
    out += digits;
}

Text FormatTime(const Text& mask, int64_t seconds) {
    Civil c = CivilFromSeconds(seconds);
    Text out;
    for (size_t i = 0; i < mask.size();) {
        size_t length = 0;
        switch (FieldAt(mask, i, &length)) {
            case F_YEAR4:  AppendDigits(out, c.year, 4); break;
            // The remainder of a negative year is negative, so 100 is added before the second
            // remainder: year -1 gives 99.
            case F_YEAR2:  AppendDigits(out, ((c.year % 100) + 100) % 100, 2); break;
            case F_MONTH:  AppendDigits(out, c.month, 2); break;
            case F_DAY:    AppendDigits(out, c.day, 2); break;
            case F_HOUR:   AppendDigits(out, c.hour, 2); break;
            case F_MINUTE: AppendDigits(out, c.minute, 2); break;
            case F_SECOND: AppendDigits(out, c.second, 2); break;
            // Plain characters, and a "%" that starts no known code, are copied as they are.
            case F_NONE:   out += mask[i]; length = 1; break;
        }
        i += length;
    }
    return out;
}

// Walks mask and text side by side and returns -1 at the first mismatch. Fields missing from the
// mask keep the values of 1970-01-01 00:00:00, so "%hh:%ii" with "01:30" gives 5400.
int64_t ParseTime(const Text& mask, const Text& text) {
    int64_t year = 1970;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    size_t t = 0;
    for (size_t i = 0; i < mask.size();) {
        size_t length = 0;
        Field field = FieldAt(mask, i, &length);
        if (field == F_NONE) {
            if (t >= text.size() || text[t] != mask[i]) return -1;
            ++t; ++i;
            continue;
        }
        int width = field == F_YEAR4 ? 4 : 2;
        // Fields have a fixed width: "%hh" takes "09" but not "9:", because every position must
        // hold a digit.
        if (t + size_t(width) > text.size()) return -1;
        int value = 0;
        for (int k = 0; k < width; ++k) {
            char ch = text[t + size_t(k)];
            if (ch < '0' || ch > '9') return -1;
            value = value * 10 + (ch - '0');
        }
        t += size_t(width);
        i += length;
        switch (field) {
            case F_YEAR4:  year = value; break;
            // Two-digit years lie in 2000..2099.
            case F_YEAR2:  year = 2000 + value; break;
            case F_MONTH:  month = value; break;
            case F_DAY:    day = value; break;
            case F_HOUR:   hour = value; break;
            case F_MINUTE: minute = value; break;
            case F_SECOND: second = value; break;
            case F_NONE:   break;
        }
    }
    // Text left over after the end of the mask is a mismatch too.
    if (t != text.size()) return -1;
    if (month < 1 || month > 12) return -1;
    // Comes after the month test because DaysInMonth indexes its table by month. It also refuses
    // 29 February in years that are not leap years.
    if (day < 1 || day > DaysInMonth(year, month)) return -1;
    if (hour > 23 || minute > 59 || second > 59) return -1;
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// [SECTION] ticks and random numbers

static std::once_flag tickOnce;
// Zero point of both tick functions, set once by whichever call to StartTickCounter comes first;
// call_once makes threads arriving together wait until it is written.
static std::chrono::steady_clock::time_point tickStart;

void StartTickCounter() {
    std::call_once(tickOnce, [] { tickStart = std::chrono::steady_clock::now(); });
}

// Starting the counter here means that a first call without an earlier StartTickCounter counts
// from about now. The steady clock does not jump when the system time is changed.
int64_t TickMs() {
    StartTickCounter();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tickStart).count();
}

int64_t TickUs() {
    StartTickCounter();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - tickStart).count();
}

// The result lies in 0..maximum with both ends included, so 5 has six outcomes. The early return
// also keeps the distribution from getting an upper bound below its lower one.
int RandomUpTo(int maximum) {
    if (maximum <= 0) return 0;
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, maximum)(generator);
}

}  // namespace pf
