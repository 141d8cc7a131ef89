// System information for the printout and the memory check of the log table.
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/pf_system.h"

using namespace pf;

TEST(System, InformationIsPlausible) {
    // The owner of the effective user id is expected, not that of the real one.
    EXPECT_EQ(SysUserName(), getpwuid(geteuid())->pw_name);
    char host[256] = {};
    // The zeroed buffer and the length of 255 keep a final zero even for a cut host name.
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(SysComputerName(), host);
    Text cpu = SysCpuName();
    ASSERT_FALSE(cpu.empty());
    EXPECT_NE(cpu[0], ' ');
    EXPECT_NE(cpu[0], '\t');
    EXPECT_GE(SysCpuCount(), 1);
    int64_t physical = SysPhysicalMemory(), available = SysAvailableMemory();
    EXPECT_GT(physical, int64_t(64) << 20);
    EXPECT_GT(available, 0);
    // Up to a sixteenth more than the physical memory is tolerated.
    EXPECT_LE(available, physical + (physical >> 4));
}
