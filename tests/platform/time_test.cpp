// Masks, parsing, the tick counter and random numbers.
#include <ctime>
#include <thread>

#include <gtest/gtest.h>

#include "platform/pf_time.h"

using namespace pf;

// 2016-03-07 09:05:01 as seconds since 1970 without a zone.
static const int64_t kStamp = 1457341501;

TEST(TimeMasks, FormatTable) {
    // "%yyyy" has to be recognised before "%yy", or the year would come out as 16 followed by
    // "yy". 90000 seconds are 25 hours and show as 01. Negative stamps need division that rounds
    // down: -1 is the last second of the day before 1970 began.
    struct Case { const char* mask; int64_t seconds; const char* expected; } cases[] = {
        {"%dd.%mm.%yyyy", kStamp, "07.03.2016"},
        {"%hh:%ii:%ss", kStamp, "09:05:01"},
        {"%yyyy.%mm.%dd %hh:%ii", kStamp, "2016.03.07 09:05"},
        {"%yyyy.%mm.%dd %hh:%ii:%ss", kStamp, "2016.03.07 09:05:01"},
        {"%dd.%mm.%yyyy, um %hh:%ii:%ss", kStamp, "07.03.2016, um 09:05:01"},
        {"orvlog_%yyyy%mm%dd_%hh%ii%ss.olg", kStamp, "orvlog_20160307_090501.olg"},
        {"%yy", kStamp, "16"},
        {"%hh:%ii:%ss", 90000, "01:00:00"},          // durations: hours modulo 24
        {"%hh:%ii:%ss", 0, "00:00:00"},
        {"%dd.%mm.%yyyy", -1, "31.12.1969"},         // the parse failure value
        {"%hh:%ii:%ss", -1, "23:59:59"},
        {"%dd.%mm.%yyyy", 951782400, "29.02.2000"},
        {"100% %x %", 0, "100% %x %"},               // unknown codes are literal
    };
    for (const Case& c : cases) EXPECT_EQ(FormatTime(c.mask, c.seconds), c.expected) << c.mask;
    EXPECT_EQ(YearOf(kStamp), 2016);
    EXPECT_EQ(MonthOf(kStamp), 3);
    EXPECT_EQ(DayOf(kStamp), 7);
    EXPECT_EQ(HourOf(kStamp), 9);
    EXPECT_EQ(MinuteOf(kStamp), 5);
    EXPECT_EQ(SecondOf(kStamp), 1);
}

TEST(TimeMasks, ParseTable) {
    // Parts that the mask lacks count as the start of 1970 or as midnight, so a date alone is the
    // stamp less its 32701 seconds of the day. The text must match the mask in full, with leading
    // zeros, and the day must exist in its month.
    struct Case { const char* mask; const char* text; int64_t expected; } cases[] = {
        {"%dd.%mm.%yyyy", "07.03.2016", kStamp - (9 * 3600 + 5 * 60 + 1)},
        {"%hh:%ii:%ss", "09:05:01", 9 * 3600 + 5 * 60 + 1},
        {"%yyyy.%mm.%dd %hh:%ii:%ss", "2016.03.07 09:05:01", kStamp},
        {"%dd.%mm.%yyyy", "29.02.2024", 1709164800},
        {"%dd.%mm.%yyyy", "29.02.2021", -1},
        {"%dd.%mm.%yyyy", "32.01.2020", -1},
        {"%dd.%mm.%yyyy", "01.13.2020", -1},
        {"%dd.%mm.%yyyy", "00.01.2020", -1},
        {"%dd.%mm.%yyyy", "1.2.2020", -1},
        {"%dd.%mm.%yyyy", "01-02-2020", -1},
        {"%dd.%mm.%yyyy", "01.02.2020x", -1},
        {"%dd.%mm.%yyyy", "01.02.20", -1},
        {"%dd.%mm.%yyyy", "", -1},
        {"%hh:%ii:%ss", "24:00:00", -1},
        {"%hh:%ii:%ss", "12:60:00", -1},
        {"%hh:%ii:%ss", " 9:05:01", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseTime(c.mask, c.text), c.expected) << c.mask << " / " << c.text;
    // The last stamp is 2099-12-31 23:59:59, which does not fit into a signed 32-bit integer.
    for (int64_t s : {int64_t(0), kStamp, int64_t(4102444799)})
        EXPECT_EQ(ParseTime("%yyyy.%mm.%dd %hh:%ii:%ss", FormatTime("%yyyy.%mm.%dd %hh:%ii:%ss", s)), s);
}

TEST(TimeClock, NowLocalIsTheWallClockWithoutZone) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int64_t wall = NowLocal();
    // The C library counts years from 1900 and months from 0.
    EXPECT_EQ(YearOf(wall), local.tm_year + 1900);
    EXPECT_EQ(MonthOf(wall), local.tm_mon + 1);
    EXPECT_EQ(DayOf(wall), local.tm_mday);
    EXPECT_EQ(HourOf(wall), local.tm_hour);
}

TEST(TimeClock, TickCounterIsMonotonicMilliseconds) {
    int64_t a = TickMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    int64_t b = TickMs();
    // The sleep lasts at least as long as asked. The upper limit leaves room for a busy machine
    // and would still expose a counter in microseconds, which would advance by 60000.
    EXPECT_GE(b - a, 60);
    EXPECT_LT(b - a, 1000);
    EXPECT_GE(a, 0);
}

TEST(TimeRandom, StaysInsideTheRangeAndReachesBothEnds) {
    bool low = false, high = false;
    // If the four results are equally likely, 500 draws miss a given end with a chance of about 1
    // in 10^62, so this does not fail by bad luck.
    for (int i = 0; i < 500; ++i) {
        int r = RandomUpTo(3);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 3);
        low |= r == 0;
        high |= r == 3;
    }
    EXPECT_TRUE(low && high);
    // The upper end is part of the range, so a limit of 0 leaves one possible result.
    EXPECT_EQ(RandomUpTo(0), 0);
}
