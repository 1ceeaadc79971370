#pragma once
// Reading JSON from text that anyone may have written (content files, scenario lines, the save
// tool's input). The library's parser with a limit on nesting: a value deeper than the limit is
// refused before it is built, so that no file can drive the code that walks values (ours, and the
// library's copies, comparisons and dumps, which recurse) deep enough to exhaust the stack.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace ew {

/// Arrays and objects nested deeper than this are refused. The game's own files nest a dozen deep.
constexpr int kMaxJsonDepth = 64;

/// The byte offset at which `text` first nests deeper than kMaxJsonDepth, or npos.
size_t FindTooDeep(std::string_view text);

/// Parses `text` into `out`. False with `error` ("NAME:LINE:COLUMN: why", NAME being the file's name
/// or what else the text is) when it is not valid JSON or nests too deep; `out` is then unchanged.
bool ParseJson(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error);

/// Whether `text` is valid UTF-8, as every string inside a JSON value must be.
bool IsUtf8(std::string_view text);

} // namespace ew
