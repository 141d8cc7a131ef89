// The log table's re-dimension: contents kept as far as they fit, new records 0, and a
// request beyond the memory leaves the table exactly as it was.
#include <algorithm>
#include <fstream>

#include "app/settings.h"
#include "logger/log_table.h"
#include "tests/app/shell_fixture.h"

namespace {

TEST(LogTable, StartsWith101RecordsAndKeepsContentsAcrossResizes) {
    app::maxLogRecords = 100;
    logger::InitLogTables();
    EXPECT_EQ(logger::LogTableSize(), 100);
    EXPECT_EQ(logger::logChannelTitles[14], "Einspritzung (µs)");
    EXPECT_EQ(logger::logChannels[8][logger::CHANNEL_COLLAPSED_HEIGHT], 15);
    EXPECT_EQ(logger::logChannels[13][logger::CHANNEL_EXPANDED_HEIGHT], 100);
    logger::SetLogSample(18, 100, 4.5f);
    logger::SetLogSample(3, 50, 7.0f);

    ASSERT_TRUE(logger::ResizeLogTable(3600));
    EXPECT_EQ(logger::LogTableSize(), 3600);
    EXPECT_EQ(logger::LogSample(18, 100), 4.5f);
    EXPECT_EQ(logger::LogSample(0, 3600), 0.0f);

    ASSERT_TRUE(logger::ResizeLogTable(60));
    EXPECT_EQ(logger::LogSample(3, 50), 7.0f);
    EXPECT_EQ(logger::LogSample(18, 100), 0.0f);     // outside the table now
    logger::SetLogSample(0, 61, 1.0f);               // ignored
    EXPECT_EQ(logger::LogTableSize(), 60);
}

TEST(LogTable, RequestBeyondTheMemoryFailsAndLeavesTheTableAsItWas) {
    app::maxLogRecords = 100;
    logger::InitLogTables();
    logger::SetLogSample(5, 7, 2.25f);
    EXPECT_FALSE(logger::ResizeLogTable(INT32_MAX));  // about 163 GB
    EXPECT_EQ(logger::LogTableSize(), 100);
    EXPECT_EQ(logger::LogSample(5, 7), 2.25f);
    EXPECT_FALSE(logger::ResizeLogTable(-1));
}

// Every cell after a chain of resizes: the kept records of all channels in place, zeros
// everywhere else, also where dropped records or another channel's values lay before.
TEST(LogTable, ResizesKeepEveryWrittenCellAndLeaveZerosElsewhere) {
    app::maxLogRecords = 100;
    logger::InitLogTables();
    auto value = [](int c, int32_t r) { return float(c * 100000 + r); };
    for (int c = 0; c < logger::LOG_CHANNELS; ++c)
        for (int32_t r = 1; r <= 100; ++r) logger::SetLogSample(c, r, value(c, r));
    int32_t kept = 100;
    for (int32_t size : {250, 40, 300, 300, 7000, 41, 5}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(logger::ResizeLogTable(size));
        kept = std::min(kept, size);
        int wrong = 0;
        for (int c = 0; c < logger::LOG_CHANNELS; ++c)
            for (int32_t r = 0; r <= size; ++r)
                wrong += logger::LogSample(c, r) != (r >= 1 && r <= kept ? value(c, r) : 0.0f);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(logger::LogWrittenRecords(), kept);
    }
}

}  // namespace

namespace {

// Resident set of this process in bytes.
int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4096;
}

TEST(LogTable, SizeBeyondTheMachinesLimitIsRefusedAndAnEmptyGiantStaysUntouched) {
    app::maxLogRecords = 3600;
    logger::InitLogTables();
    logger::SetLogSample(2, 3600, 1.5f);
    EXPECT_EQ(logger::LogTableBytes(), 76 * 3601);

    logger::logTableLimitBytes = 76 * 5001;              // a machine with room for 5000 records
    EXPECT_TRUE(logger::ResizeLogTable(5000));
    EXPECT_FALSE(logger::ResizeLogTable(5001));
    EXPECT_EQ(logger::LogTableSize(), 5000);
    EXPECT_EQ(logger::LogSample(2, 3600), 1.5f);
    logger::logTableLimitBytes = 0;

    // 760 MB of zeros cost no resident memory until records are written.
    const int64_t before = ResidentBytes();
    ASSERT_TRUE(logger::ResizeLogTable(9999999));
    EXPECT_LT(ResidentBytes() - before, int64_t(50) << 20);
    EXPECT_EQ(logger::LogSample(2, 3600), 1.5f);
    EXPECT_EQ(logger::LogSample(18, 9999999), 0.0f);
    ASSERT_TRUE(logger::ResizeLogTable(100));
}

}  // namespace
