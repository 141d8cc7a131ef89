// System information, the working directory and the immediate end of the process.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"
#include "platform/pf_files.h"   // ProgramDirectory, ExecutableDirectory

namespace pf {

Text    SysUserName();               // login name of the effective user; "" when unknown
Text    SysComputerName();           // host name
Text    SysCpuName();                // "model name" (or "Model"/"Hardware") of /proc/cpuinfo, leading blanks and
                                     // tabs removed; "unbekannt" when there is none
int     SysCpuCount();               // online processors
int64_t SysPhysicalMemory();         // bytes
int64_t SysAvailableMemory();        // bytes the system can hand out now (MemAvailable)

// Zero-filled storage in whole pages straight from the system, for large tables: pages not
// yet written cost no resident memory. Resizing keeps the first min(old, new) bytes, new bytes
// read as 0, and needs no more than the larger size at any moment (the pages are remapped,
// never copied). block nullptr with oldBytes 0 allocates. nullptr on failure, block unchanged.
void*   ZeroBlockResize(void* block, int64_t oldBytes, int64_t newBytes);
void    ZeroBlockFree(void* block, int64_t bytes);

bool    SetWorkingDirectory(const Text& folder);
[[noreturn]] void EndProcess(int code);   // immediate end (_exit): open files and ports are closed by the
                                          // kernel; every write already reached it, so nothing is lost

}  // namespace pf
