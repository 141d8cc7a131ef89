// System information from POSIX calls and /proc, the working directory, the process end.
#include "platform/pf_system.h"

#include <pwd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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

void* ZeroBlockResize(void* block, int64_t oldBytes, int64_t newBytes) {
    if (newBytes <= 0 || oldBytes < 0 || (block == nullptr) != (oldBytes == 0)) return nullptr;
    if (block == nullptr) {
        void* p = ::mmap(nullptr, size_t(newBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }
    void* p = ::mremap(block, size_t(oldBytes), size_t(newBytes), MREMAP_MAYMOVE);
    if (p == MAP_FAILED) return nullptr;
    if (newBytes < oldBytes) {
        // The rest of the last kept page stays mapped: clear it, so that a later growth reads 0.
        const int64_t page = ::sysconf(_SC_PAGE_SIZE);
        const int64_t pageEnd = std::min(oldBytes, (newBytes + page - 1) / page * page);
        std::memset(static_cast<char*>(p) + newBytes, 0, size_t(pageEnd - newBytes));
    }
    return p;
}

void ZeroBlockFree(void* block, int64_t bytes) {
    if (block != nullptr && bytes > 0) ::munmap(block, size_t(bytes));
}

bool SetWorkingDirectory(const Text& folder) { return !folder.empty() && ::chdir(folder.c_str()) == 0; }

void EndProcess(int code) { ::_exit(code); }

}  // namespace pf
