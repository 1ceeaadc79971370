/*
 * Checks numbers given on the command line and turns parse errors into a one-line message and an
 * exit code. The validators return an empty string to accept a text, else a message that CLI11
 * raises as a parse error.
 */
#include "app/Cli.h"

#include "app/App.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace app {

namespace {
// Twelve significant digits without padding zeros: 0.5 reads "0.5", where std::to_string gives
// "0.500000".
std::string Shown(double v) {
    std::ostringstream out;
    out << std::setprecision(12) << v;
    return out.str();
}
} // namespace

CLI::Validator NumberFrom(double min, double max) {
    const std::string range = "from " + Shown(min) + " to " + Shown(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            // Decimal only: strtod alone would also take hexadecimal ("0x10"), "inf" and leading spaces.
            const bool decimal =
                !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
            char* end = nullptr;
            const double v = decimal ? std::strtod(text.c_str(), &end) : 0;
            // The test of decimal comes first, as end is still null without it. "1e" stops at the
            // "e" and "1e999" becomes infinity, so both are refused.
            if (!decimal || *end != '\0' || !std::isfinite(v) || v < min || v > max)
                return "expected a number " + range + ", found \"" + text + "\"";
            return "";
        },
        "NUMBER " + range);
}

CLI::Validator WholeNumberTo(uint64_t max) {
    const std::string range = "from 0 to " + std::to_string(max);
    return CLI::Validator(
        [max, range](std::string& text) -> std::string {
            uint64_t v = 0;
            auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            // from_chars takes no sign or leading space; "12x" stops before the "x", and a value
            // past 64 bits sets ec.
            if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v > max)
                return "expected a whole number " + range + ", found \"" + text + "\"";
            return "";
        },
        "WHOLE NUMBER " + range);
}

int ParseFailure(const CLI::App& cli, const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
        return cli.exit(e); // --help, --version
    return UsageError(cli.get_name(), e.what());
}

int UsageError(const std::string& program, std::string what) {
    // Keeps a message of several lines on one.
    for (char& c : what)
        if (c == '\n') c = ' ';
    std::cerr << "error: " << what << " (see " << program << " --help)\n";
    return kExitUsage;
}

} // namespace app
