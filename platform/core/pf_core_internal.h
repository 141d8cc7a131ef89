// Shared between the platform's sources only; not part of the platform's interface.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/pf_types.h"

namespace pf::internal {

// Local wall clock minus UTC in seconds, as last seen by NowLocal. The fault handler stamps
// its log lines with it because localtime_r is not async-signal-safe.
extern std::atomic<int64_t> localOffsetSeconds;

// Calendar fields of a second count (no time zone); allocation-free, async-signal-safe.
void CivilOf(int64_t seconds, int64_t* year, int* month, int* day, int* hour, int* minute, int* second);

// Test trace (TestStartTrace): lines are kept only while it records.
bool TraceOn();
void Trace(const Text& line);
void TraceBytes(const void* data, int count);   // "write" and the bytes in hex

}  // namespace pf::internal
