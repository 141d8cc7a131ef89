// Caps the address space of the test process for one scope, so that a large allocation fails
// the way it does on a machine short of memory (Linux would otherwise overcommit).
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

// Address space of this process in bytes (VmSize), 0 when unknown.
inline int64_t AddressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    return 0;
}

// Leaves `headroomBytes` above what the process uses now; restores the old limit on exit.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(int64_t headroomBytes) {
        const int64_t used = AddressSpaceBytes();
        if (used <= 0 || getrlimit(RLIMIT_AS, &saved_) != 0) return;
        rlimit tight = saved_;
        tight.rlim_cur = static_cast<rlim_t>(used + headroomBytes);
        active_ = setrlimit(RLIMIT_AS, &tight) == 0;
    }
    ~AddressSpaceCap() {
        if (active_) setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
    bool Active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};

}  // namespace testsupport
