// The settings window's setup fields as data: one row per entry field (reader, scale, range,
// setup variable) and one entry per option group, with the conversions between a field's
// text and its stored value. The rows are in validation order.
#pragma once

#include <cstdint>
#include <variant>

#include "platform/pf_types.h"

namespace editors {

// A setup variable of one of the widths the setup block holds.
using SetupTarget = std::variant<int32_t*, int16_t*, uint8_t*>;

int32_t ReadSetupVariable(const SetupTarget& target);
void WriteSetupVariable(const SetupTarget& target, int32_t value);   // value already within the row's range

enum SetupFieldReader {
    READ_INTEGER,    // n: leading integer ("$" hex, "%" binary), 64-bit, saturated
    READ_DECIMAL     // x: leading decimal number in single precision; "NaN" counts as 0
};

// Integer rows: s = n / unit + offset (quotient truncated toward zero), shown (s - offset) x unit.
// Decimal rows: s = x x 10^decimals rounded half away from zero, shown s / 10^decimals with
// exactly `decimals` decimals. Either way s is clamped to low..high before it is stored.
struct SetupFieldRow {
    const char* controlName;    // variable name of the entry field
    int* control;               // its forms:: handle
    SetupFieldReader reader;
    int32_t unit;               // integer rows: display factor and entry divisor (1 = as typed)
    int32_t offset;             // integer rows: stored = value + offset (temperatures: +20)
    int decimals;               // decimal rows: 2 for voltages, 0 for the dynamic factors
    int32_t low, high;          // range of the stored value
    SetupTarget target;         // setup variable
};

constexpr int SETUP_FIELD_COUNT = 42;
extern const SetupFieldRow setupFieldTable[SETUP_FIELD_COUNT];

// Stored value of `text` for `row`: read, scaled, clamped. Never overflows: an integer far out
// of range and an infinite decimal give the nearest bound.
int32_t StoredValueOfText(const SetupFieldRow& row, const pf::Text& text);
// The text a field shows for the stored value s.
pf::Text TextOfStoredValue(const SetupFieldRow& row, int64_t stored);
// x x 10^decimals taken from the shortest decimal digits that give back x in single precision,
// so that a typed 2.345 scales to exactly 234.5 (x must be finite).
double ScaleTypedDecimal(float x, int decimals);

// Option group: option i carries the value i. The coil type and the sensor edge select option 1
// for any stored value but 0; the switch groups select only an exact match and otherwise keep
// whatever selection they had.
struct SetupOptionGroup {
    const char* name;           // caption of the group
    SetupTarget target;
    bool nonZeroSelectsOne;
    int optionCount;
    int* options[4];            // forms:: handles, value order
};

constexpr int SETUP_OPTION_GROUP_COUNT = 7;
extern const SetupOptionGroup setupOptionGroups[SETUP_OPTION_GROUP_COUNT];

}  // namespace editors
