#pragma once
// Pieces the command lines of the game and of the save tool share: number checks that refuse what
// CLI11's own let through (NaN, infinity, a minus sign before an unsigned number), and the usage
// error, one short line and exit code 2 (kExitUsage).

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace app {

/// A finite decimal number from `min` to `max` (no hexadecimal, no "inf", no spaces).
CLI::Validator NumberFrom(double min, double max);
/// A whole number from 0 to `max`, digits only.
CLI::Validator WholeNumberTo(uint64_t max);

/// What to do with a parse error: --help and --version print and exit 0; anything else prints one
/// line, "error: what is wrong (see PROGRAM --help)", to stderr and gives kExitUsage.
int ParseFailure(const CLI::App& cli, const CLI::ParseError& e);
/// Prints the usage error "error: WHAT (see PROGRAM --help)" on one line and gives kExitUsage.
int UsageError(const std::string& program, std::string what);

} // namespace app
