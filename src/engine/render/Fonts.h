#pragma once
// Finding the labels' font on the system: fontconfig knows where each family is installed (Debian's
// fonts-dejavu-core puts DejaVu Sans under /usr/share/fonts, other systems elsewhere or in the home).

#include <string>

namespace ew {

/// The file of the regular (or bold) upright face of `family`, such as "DejaVu Sans", through
/// fontconfig; "" with `error` saying what was asked for when the system has no such face (fontconfig
/// always offers some other font instead: that is refused, as it would draw the labels differently).
/// A found file is remembered for the rest of the process.
std::string FindFontFile(const std::string& family, bool bold, std::string& error);

} // namespace ew
