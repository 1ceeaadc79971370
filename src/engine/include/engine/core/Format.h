#pragma once
// Number forms of labels and log lines.

#include <string>

namespace ew {

/// Integer in plain decimal, padded with leading zeros to at least `minDigits` digits
/// (the format of n zeros); longer numbers are written in full. A minus sign stands before the digits.
std::string FormatInt(long long value, int minDigits = 1);

/// Float in general decimal form: at most seven significant digits, no trailing zeros
/// (100, 87.5, 33.33333).
std::string FormatFloat(float value);

} // namespace ew
