// Power comparison files: format pieces, the writer and the reader.
#include "power/comparison_file.h"

#include "platform/pf.h"
#include "power/power.h"

namespace power {

static PowerFileClock powerFileClock = nullptr;

void SetPowerFileClock(PowerFileClock clock) { powerFileClock = clock; }

bool HasPowerFileExtension(const pf::Text& path) { return pf::ExtensionOf(path) == "olv"; }

pf::Text WithPowerFileExtension(const pf::Text& path) { return HasPowerFileExtension(path) ? path : path + ".olv"; }

std::vector<pf::Text> ParsePowerFileLines(const uint8_t*, int64_t, int lastLine) {
    return std::vector<pf::Text>(size_t(lastLine < 0 ? 1 : lastLine + 1));
}

pf::Text PowerFileField(const pf::Text&, int) { return {}; }

void SavePowerComparisonFile() {}
void LoadPowerComparisonFile(int) {}

}  // namespace power
