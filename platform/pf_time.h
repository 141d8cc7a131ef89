// Calendar times as seconds since 1970-01-01 00:00:00 without a time-zone shift, masks,
// the monotonic millisecond tick and random numbers. (SleepMs is in pf_events.h: it lets Qt run.)
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace pf {

int64_t NowLocal();                          // local wall-clock time as seconds since 1970-01-01 00:00:00, no zone shift

// Masks: %yyyy (4 digits) %yy %mm %dd %hh (00-23) %ii (minutes) %ss; every other character is literal.
// Any count formats as a calendar time, so durations work too: 90000 s with "%hh:%ii:%ss" -> "01:00:00".
Text    FormatTime(const Text& mask, int64_t seconds);
int64_t ParseTime(const Text& mask, const Text& text);    // fields of exactly their digit count, literals must match,
                                                          // ranges checked; -1 on any failure
int YearOf(int64_t s);  int MonthOf(int64_t s);  int DayOf(int64_t s);
int HourOf(int64_t s);  int MinuteOf(int64_t s); int SecondOf(int64_t s);

int64_t TickMs();                            // monotonic ms (steady clock), 0 at the first call / InitPlatform
int64_t TickUs();                            // the same counter in µs: TickMs() == TickUs() / 1000
void    StartTickCounter();                  // makes "now" tick 0 (InitPlatform calls it)
int     RandomUpTo(int maximum);             // 0..maximum inclusive, seeded once from the system

}  // namespace pf
