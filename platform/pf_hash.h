// SHA-256 of a text, for secrets that are kept only as a hash (the expert password setting).
#pragma once

#include "platform/pf_types.h"

namespace pf {

Text Sha256Hex(const Text& data);   // 64 lower-case hex digits

}  // namespace pf
