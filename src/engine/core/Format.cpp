/*
 * Turns integers and floats into text, with fixed spellings for NaN and the infinities.
 */
#include "engine/core/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ew {

std::string FormatInt(long long value, int minDigits) {
    // Negating as unsigned keeps the smallest long long well defined. The sign goes on after
    // padding: -5 with minDigits 3 gives "-005".
    unsigned long long mag = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    std::string digits = std::to_string(mag);
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

} // namespace ew
