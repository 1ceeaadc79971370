/*
 * Turns a scenario script into a list of commands and runs them against a World between its
 * frames. ParseScript checks the form of each line and collects the errors of the whole text, so
 * that Execute can index a command's arguments without counting them again. ScriptRunner keeps the
 * position in the list: Advance executes commands until one asks for frames, and the caller runs
 * those frames before calling it again. The first command that fails at run time stops the script
 * for good.
 */
#include "app/Script.h"

#include "app/Files.h"
#include "engine/core/Inspect.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Gamepad.h"
#include "engine/ui/Input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <sstream>

namespace app {

using ew::json;

namespace {

// Splits at any run of whitespace, so indentation, tabs and doubled spaces do not matter here; a
// blank line gives no words. After recovers the original spacing where it counts.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

/// Text after the first `n` words.
std::string After(const std::string& line, size_t n) {
    // Each round skips the whitespace before a word and then the word. With n = 2, "set /A.b  two
    // words " gives "two  words": inner spacing is kept, both ends are trimmed.
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // With too few words `i` has stopped at the line's size, for which substr gives an empty
    // string.
    std::string rest = line.substr(i);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    return rest;
}

/// The value of set and assert: JSON, or else the text itself as a string (a bare word). False when
/// the value nests too deep to be taken either way.
bool ParseValue(const std::string& text, json& out, std::string& error) {
    // Tested ahead of ParseJson because a failure there is taken to mean a bare word, which would
    // hide this error.
    if (ew::FindTooDeep(text) != std::string::npos) {
        error = "the value nests deeper than " + std::to_string(ew::kMaxJsonDepth) + " arrays and objects";
        return false;
    }
    // The parse error is dropped on purpose: 40 becomes a number, "40" in quotes a string, and
    // Pause, which is not JSON, the string "Pause".
    std::string notJson;
    if (!ew::ParseJson(text, "value", out, notJson)) out = text;
    return true;
}

// True only when the whole of `s` is an int: "30x" leaves a rest, an overflow sets ec, and
// from_chars takes no leading plus. Negative numbers pass, so callers check the range.
bool ParseNumber(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// strtof consumes nothing of an empty string, which would look like a full match, hence the
// separate test. It also accepts "inf" and "nan" and overflows to infinity; isfinite refuses all
// of these.
bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

} // namespace

// A bad line is reported and skipped, so one call lists the errors of the whole script. `out` is
// then left with the good commands, and the result is true only if `errors` was empty on entry
// too.
bool ParseScript(const std::string& text, const std::string& file, Script& out,
                 std::vector<std::string>& errors) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Reads `number` by reference, so a message carries the line being parsed.
    auto bad = [&](const std::string& why) {
        errors.push_back(file + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        // getline removes only the \n, so a file with Windows line ends would otherwise keep a \r.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Text from the line can become a JSON string, and dumping one that is not UTF-8 throws.
        if (!ew::IsUtf8(line)) {
            bad("the line is not UTF-8 text");
            continue;
        }
        auto words = Words(line);
        // A # opens a comment only at the start of the first word. In "wait 30 # pause" it counts
        // as further arguments, and the line is refused.
        if (words.empty() || words[0][0] == '#') continue;
        ScriptCommand c;
        c.line = number;
        c.verb = words[0];
        c.args.assign(words.begin() + 1, words.end());
        const auto& a = c.args;
        if (c.verb == "wait") {
            if (a.size() != 1) {
                bad("wait takes one count of frames (30) or seconds (1.5s)");
                continue;
            }
            // The final s picks the unit: "1.5s" sets seconds to 1.5 and leaves frames at 0, while
            // "30" sets frames. A lone "s" leaves an empty number, which ParseFloat refuses.
            if (a[0].back() == 's') {
                if (!ParseFloat(a[0].substr(0, a[0].size() - 1), c.seconds) || c.seconds < 0) {
                    bad("bad number of seconds \"" + a[0] + "\"");
                    continue;
                }
            } else if (!ParseNumber(a[0], c.frames) || c.frames < 0) {
                bad("bad number of frames \"" + a[0] + "\"");
                continue;
            }
        } else if (c.verb == "press" || c.verb == "release") {
            if (a.size() != 1 || !ew::Input::IsKeyboardKey(a[0])) {
                bad(c.verb + " takes one key name (a..z, 0..9, up, down, left, right, space, escape, return, "
                             "tab, backspace, shift, ctrl, alt, f1..f12)");
                continue;
            }
        } else if (c.verb == "pad") {
            float v;
            // The && order matters: the size test guards a[1] and a[2], and ParseFloat sets `v`
            // before its range is tested.
            bool ok =
                !a.empty() &&
                (((a[0] == "connect" || a[0] == "disconnect") && a.size() == 1) ||
                 ((a[0] == "press" || a[0] == "release") && a.size() == 2 && ew::Input::IsPadButton(a[1])) ||
                 (a[0] == "axis" && a.size() == 3 && ew::Input::IsPadAxis(a[1]) && ParseFloat(a[2], v) &&
                  v >= -1 && v <= 1));
            if (!ok) {
                bad("pad takes \"connect\", \"disconnect\", \"press BUTTON\", \"release BUTTON\" (a, b, x, "
                    "y, "
                    "start, back, dpup ...) or \"axis AXIS VALUE\" (leftx, lefty, rightx, righty: -1 to 1; "
                    "lefttrigger, righttrigger: 0 to 1)");
                continue;
            }
        } else if (c.verb == "mouse") {
            float x, y;
            int button = 0;
            bool ok = !a.empty() &&
                      ((a[0] == "move" && a.size() == 3 && ParseFloat(a[1], x) && ParseFloat(a[2], y)) ||
                       ((a[0] == "down" || a[0] == "up") &&
                        (a.size() == 1 ||
                         (a.size() == 2 && ParseNumber(a[1], button) && button >= 0 && button <= 2))));
            if (!ok) {
                bad("mouse takes \"move X Y\", \"down [0-2]\" or \"up [0-2]\"");
                continue;
            }
        } else if (c.verb == "focus") {
            if (a.size() != 1 || (a[0] != "lost" && a[0] != "gained")) {
                bad("focus takes \"lost\" or \"gained\"");
                continue;
            }
        } else if (c.verb == "set") {
            if (a.size() < 2) {
                bad("set takes a field path and a value");
                continue;
            }
            // Taken from the line rather than joined from the words, so spaces inside a JSON
            // string or a longer text survive.
            c.rest = After(line, 2);
            std::string why;
            if (!ParseValue(c.rest, c.value, why)) {
                bad(why);
                continue;
            }
        } else if (c.verb == "get") {
            if (a.size() != 1) {
                bad("get takes one field path");
                continue;
            }
        } else if (c.verb == "call") {
            if (a.empty()) {
                bad("call takes an operation path and an optional argument");
                continue;
            }
            c.rest = After(line, 2);
        } else if (c.verb == "assert") {
            // The == must stand as a word of its own; "score==40" is refused.
            if (a.size() < 3 || a[1] != "==") {
                bad("assert takes \"PATH == VALUE\"");
                continue;
            }
            c.rest = After(line, 3);
            std::string why;
            if (!ParseValue(c.rest, c.value, why)) {
                bad(why);
                continue;
            }
        } else if (c.verb == "expect-log") {
            c.rest = After(line, 1);
            if (c.rest.empty()) {
                bad("expect-log takes the text of a log line");
                continue;
            }
        } else if (c.verb == "dump" || c.verb == "quit") {
            if (!a.empty()) {
                bad(c.verb + " takes no arguments");
                continue;
            }
        } else {
            bad("unknown command \"" + c.verb + "\"");
            continue;
        }
        // Only the syntax of the path is checked here, and the parsed `path` is thrown away.
        // Whether it names something is found out when the command runs, as the script may change
        // the scene first. The checks above ensure that a[0] exists.
        std::string err;
        ew::FieldPath path;
        if ((c.verb == "set" || c.verb == "get" || c.verb == "call" || c.verb == "assert") &&
            !ew::ParseFieldPath(a[0], path, err)) {
            bad(err);
            continue;
        }
        out.commands.push_back(std::move(c));
    }
    return errors.empty();
}

bool LoadScript(const std::string& path, Script& out) {
    std::string text, error;
    if (!ReadInput(path, "script", kMaxInputBytes, text, error)) {
        ew::log::Error(error);
        return false;
    }
    std::vector<std::string> errors;
    if (ParseScript(text, path, out, errors)) return true;
    for (const auto& e : errors) ew::log::Error(e);
    return false;
}

// `log` is borrowed and may be null; when set, it must outlive the runner.
ScriptRunner::ScriptRunner(Script script, std::string file, ew::LogCapture* log)
    : script_(std::move(script)), file_(std::move(file)), log_(log) {}

// Only marks the failure and logs it. Nothing clears `failed_`, so Execute returns false and later
// calls of Advance run no commands.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& why) {
    failed_ = true;
    ew::log::Error(file_ + ":" + std::to_string(c.line) + ": " + why);
}

int ScriptRunner::Advance(ew::World& world, float frameDelta) {
    // Being called again means the frames of the last wait are over, so both counts start afresh;
    // Finished depends on this.
    pendingFrames_ = 0;
    waitSeconds_ = 0;
    while (next_ < script_.commands.size() && !failed_ && !world.QuitRequested()) {
        // Steps past the command before it runs, so the next call goes on after a wait instead of
        // repeating it.
        const ScriptCommand& c = script_.commands[next_++];
        int frames = 0;
        if (!Execute(world, c, frameDelta, frames)) break;
        // "wait 0" and "wait 0s" leave `frames` at 0 and so fall through to the next command
        // within the same call.
        if (frames > 0) {
            pendingFrames_ = frames;
            waitSeconds_ = c.seconds;
            return frames;
        }
    }
    // 0 stands for the end of the script, a failure or a quit alike; the caller tells them apart
    // with Failed and QuitRequested.
    return 0;
}

bool ScriptRunner::Execute(ew::World& world, const ScriptCommand& c, float frameDelta, int& frames) {
    ew::Input& input = world.GetInput();
    const auto& a = c.args;
    std::string err;
    if (c.verb == "wait") {
        frames = c.frames;
        // Rounds up to whole frames. The small subtraction absorbs float error: 0.1 s at a delta
        // of 0.02 divides to about 5.0000002, which would otherwise round up to 6 frames instead
        // of 5. The lower bound on the delta avoids a division by zero.
        if (c.seconds > 0) {
            // In double and held to the int range: a wait of 1e30 s is long, not undefined.
            const double count = std::ceil(c.seconds / std::max(double(frameDelta), 1e-6) - 1e-4);
            // The lower limit of 1 gives even the shortest positive wait a frame, as a count of 0
            // would not stop Advance.
            frames = static_cast<int>(std::clamp(count, 1.0, double(std::numeric_limits<int>::max())));
        }
    } else if (c.verb == "press") {
        input.KeyDown(a[0]);
    } else if (c.verb == "release") {
        input.KeyUp(a[0]);
    } else if (c.verb == "mouse") {
        // Two words occur only with "down N" and "up N"; "move X Y" has three, so a coordinate
        // never reaches stoi. Without a number the button is 0.
        int button = a.size() == 2 ? std::stoi(a[1]) : 0;
        if (a[0] == "move")
            input.PointerMove({std::stof(a[1]), std::stof(a[2])});
        else if (a[0] == "down")
            input.PointerDown(button);
        else
            input.PointerUp(button);
    } else if (c.verb == "pad") {
        ew::Gamepads& pads = world.Pads();
        // The last branch serves both press and release, since the parser lets no other word
        // through; the comparison gives the button's new state.
        bool ok = a[0] == "connect"      ? pads.ConnectVirtual(err)
                  : a[0] == "disconnect" ? pads.DisconnectVirtual(err)
                  : a[0] == "axis"       ? pads.SetVirtualAxis(a[1], std::stof(a[2]), err)
                                         : pads.SetVirtualButton(a[1], a[0] == "press", err);
        if (!ok) Fail(c, err);
        // SDL reports a virtual pad's change when it next looks at the pad: look now, so a release
        // and a press between two frames are both seen.
        pads.Poll();
    } else if (c.verb == "focus") {
        if (a[0] == "lost")
            input.FocusLost();
        else
            input.FocusGained();
    } else if (c.verb == "set") {
        if (!ew::SetField(world, a[0], c.value, err)) Fail(c, err);
    } else if (c.verb == "get") {
        json v;
        if (!ew::GetField(world, a[0], v, err))
            Fail(c, err);
        else
            std::cout << a[0] << " = " << v.dump() << "\n";
    } else if (c.verb == "call") {
        // Left empty when the line has no argument, so the operation can tell that from an
        // argument that was given.
        std::optional<std::string> arg;
        if (a.size() > 1) arg = c.rest;
        if (!ew::CallOperation(world, a[0], arg, err)) Fail(c, err);
    } else if (c.verb == "assert") {
        // Values are compared as JSON, where 100 equals 100.0 but the string "100" does not equal
        // the number.
        json v;
        if (!ew::GetField(world, a[0], v, err))
            Fail(c, err);
        else if (v != c.value)
            Fail(c, "assert failed: " + a[0] + " is " + v.dump() + ", expected " + c.value.dump());
    } else if (c.verb == "expect-log") {
        // With no log capture the line counts as missing, so the command fails rather than passing
        // unchecked.
        if (!log_ || !log_->Contains(c.rest)) Fail(c, "expected the log line \"" + c.rest + "\"");
    } else if (c.verb == "dump") {
        json d = ew::DumpScene(world.CurrentScene());
        std::cout << d.dump(2) << "\n";
    } else if (c.verb == "quit") {
        // Advance tests QuitRequested before each command, so the lines after a quit are not run.
        world.Quit();
    }
    return !failed_;
}

} // namespace app
