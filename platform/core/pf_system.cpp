// System information from POSIX calls and /proc, the working directory, the process end.
#include "platform/pf_system.h"

#include <pwd.h>
#include <unistd.h>

#include <fstream>

namespace pf {

Text SysUserName() {
    if (passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return {};
}

Text SysComputerName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// Value of the first "key : value" line of a /proc file whose key is one of `keys` (in
// order of preference); leading blanks and tabs of the value removed.
static Text ProcValue(const char* file, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        std::ifstream in(file);
        Text line;
        while (std::getline(in, line)) {
            size_t colon = line.find(':');
            if (colon == Text::npos) continue;
            Text name = line.substr(0, colon);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
            if (name != key) continue;
            size_t start = line.find_first_not_of(" \t", colon + 1);
            return start == Text::npos ? Text() : line.substr(start);
        }
    }
    return {};
}

Text SysCpuName() {
    Text name = ProcValue("/proc/cpuinfo", {"model name", "Model", "Hardware"});
    return name.empty() ? "unbekannt" : name;
}

int SysCpuCount() {
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

int64_t SysPhysicalMemory() {
    long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? int64_t(pages) * int64_t(size) : 0;
}

int64_t SysAvailableMemory() {
    Text value = ProcValue("/proc/meminfo", {"MemAvailable"});   // "12345678 kB"
    int64_t kib = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        kib = kib * 10 + (c - '0');
    }
    if (kib > 0) return kib * 1024;
    long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? int64_t(pages) * int64_t(size) : 0;
}

bool SetWorkingDirectory(const Text& folder) { return !folder.empty() && ::chdir(folder.c_str()) == 0; }

void EndProcess(int code) { ::_exit(code); }

}  // namespace pf
