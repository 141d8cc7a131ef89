// The test trace: serial writes and drains, sleeps and control texts in the order they happen.
#include <cstdio>
#include <vector>

#include "platform/core/pf_core_internal.h"
#include "platform/pf_test.h"

namespace pf {

namespace {
bool traceOn = false;
std::vector<Text> traceLines;
}  // namespace

bool internal::TraceOn() { return traceOn; }

void internal::Trace(const Text& line) {
    if (traceOn) traceLines.push_back(line);
}

void internal::TraceBytes(const void* data, int count) {
    if (!traceOn || count <= 0) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    Text line = "write";
    char hex[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(hex, sizeof hex, " %02x", unsigned(bytes[i]));
        line += hex;
    }
    traceLines.push_back(line);
}

void TestStartTrace() {
    traceLines.clear();
    traceOn = true;
}

void TestStopTrace() { traceOn = false; }

std::vector<Text> TestTrace() { return traceLines; }

}  // namespace pf
