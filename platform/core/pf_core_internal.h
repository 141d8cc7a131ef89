// Shared between the pf_core sources only; not part of the platform's interface.
#pragma once

#include <atomic>
#include <cstdint>

namespace pf::internal {

// Local wall clock minus UTC in seconds, as last seen by NowLocal. The fault handler stamps
// its log lines with it because localtime_r is not async-signal-safe.
extern std::atomic<int64_t> localOffsetSeconds;

// Calendar fields of a second count (no time zone); allocation-free, async-signal-safe.
void CivilOf(int64_t seconds, int64_t* year, int* month, int* day, int* hour, int* minute, int* second);

}  // namespace pf::internal
