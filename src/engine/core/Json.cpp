#include "engine/core/Json.h"

namespace ew {

namespace {

/// "LINE:COLUMN" of the byte after the first `offset` bytes, both counted from 1.
std::string Where(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

} // namespace

size_t FindTooDeep(std::string_view text) {
    // Brackets inside strings do not count; in valid JSON this is exactly the nesting the parser
    // will build, and in invalid JSON the parser refuses the text anyway.
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

bool ParseJson(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error) {
    if (size_t deep = FindTooDeep(text); deep != std::string_view::npos) {
        error = name + ":" + Where(text, deep) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                " arrays and objects";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        if (auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
        error = name + ":" + Where(text, e.byte) + ": not valid JSON: " + what;
        return false;
    } catch (const nlohmann::json::exception& e) {
        // Well-formed text the parser still refuses, such as a number too large for any type.
        error = name + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

bool IsUtf8(std::string_view text) {
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

} // namespace ew
