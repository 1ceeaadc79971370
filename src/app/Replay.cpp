/*
 * Records a run's input calls, frame deltas and screen sizes as lines of text, and plays such a
 * text back into a world to see whether it ends with the same state hash. FormatReplay and
 * ParseReplay are two halves of one format and must change together. RunTools is used in the order
 * Make, Attach, Frame until Done, then Finish: Make puts a replay's settings into the options,
 * Attach hooks the world's input, and Finish hashes the final state, checks the replay and writes
 * the recording. Between frames the calls gather in current_, which Frame moves into record_.
 */
#include "app/Replay.h"

#include "app/Autoplay.h"
#include "app/Files.h"
#include "engine/core/Inspect.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string_view>
#include <type_traits>

namespace app {

namespace {

using Kind = ew::InputCall::Kind;

constexpr const char* kMagic = "edgewave replay 1";
constexpr size_t kMaxLine = 4096;
constexpr float kMaxDelta = 10.0f;      // seconds; the world clamps long frames anyway
constexpr float kMaxCoordinate = 1e6f;  // pixels
constexpr float kMaxScreen = 16384.0f;  // pixels
constexpr double kAutoplayCap = 3600.0; // game seconds an unlimited autoplay run may last

struct CallName {
    Kind kind;
    const char* name;
};
// The one list of names for both writing and parsing. A kind left out here would be written as
// "?", which ParseReplay refuses as an unknown entry. A new kind also needs a case in the switches
// of FormatReplay, ParseReplay and FeedCall.
constexpr CallName kCallNames[] = {
    {Kind::KeyDown, "key-down"},
    {Kind::KeyUp, "key-up"},
    {Kind::PointerMove, "pointer-move"},
    {Kind::PointerDown, "pointer-down"},
    {Kind::PointerUp, "pointer-up"},
    {Kind::TouchDown, "touch-down"},
    {Kind::TouchMove, "touch-move"},
    {Kind::TouchUp, "touch-up"},
    {Kind::ReleaseAll, "release-all"},
    {Kind::FocusLost, "focus-lost"},
    {Kind::FocusGained, "focus-gained"},
    {Kind::PadConnected, "pad-connect"},
    {Kind::PadDisconnected, "pad-disconnect"},
    {Kind::PadAxis, "pad-axis"},
};

const char* NameOf(Kind kind) {
    for (const CallName& c : kCallNames)
        if (c.kind == kind) return c.name;
    return "?";
}

// The shortest text that reads back as the same float. A standard library without to_chars for
// floats (the browser build's) writes nine significant digits, which read back the same too.
std::string Number(float v) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminating zero, so the string is cut at r.ptr. A delta of 1/60 comes
    // out as "0.016666668".
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    int n = std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return std::string(buf, static_cast<size_t>(std::max(n, 0)));
#endif
}

// The number must fill the whole of `s`: for "12x" from_chars stops at the x, r.ptr is not the
// end, and the text is refused. A value too large for T is refused through r.ec.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) {
        // strtof needs a terminated string, and `s` is a slice of a longer text, hence the copy.
        std::string text(s);
        char* end = nullptr;
        out = std::strtof(text.c_str(), &end);
        return end == text.c_str() + text.size();
    } else
#endif
    {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
}

// The range is -limit to limit, so a caller that wants no negative values tests for them itself,
// as "frame" and "screen" do. After a refusal for range, `out` may already hold the refused value.
bool ParseFloat(std::string_view s, float& out, float limit) {
    return ParseNumber(s, out) && std::isfinite(out) && std::fabs(out) <= limit;
}

// The words are views into `line` and live only as long as the text behind it. Runs of spaces
// count as one gap, so "key-down  a " gives two words; a tab is not a separator.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// A key must stay one word on its line, so spaces and control characters are refused, and so is
// anything outside ASCII.
bool KeyNameOk(std::string_view k) {
    if (k.empty() || k.size() > 32) return false;
    for (char c : k)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 127) return false;
    return true;
}

// A scene's name, never a path: letters, digits, '_' and '-'.
bool SceneNameOk(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

bool HashOk(std::string_view h) {
    return h.size() == 16 && h.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

} // namespace

// Writes the header, then the frames. A frame's lines come before the "frame" line that closes it,
// for example "screen 1280 720", "key-down a", "frame 0.016666668"; ParseReplay gathers input
// until it meets that line.
std::string FormatReplay(const Replay& r) {
    std::ostringstream out;
    out << kMagic << "\n"
        << "seed " << r.seed << "\n"
        << "scene " << r.scene << "\n"
        << "controls " << (r.controls.empty() ? "-" : r.controls) << "\n"
        << "ads " << r.ads << "\n";
    for (const ReplayFrame& f : r.frames) {
        if (f.screen) out << "screen " << Number(f.screen->x) << " " << Number(f.screen->y) << "\n";
        for (const ew::InputCall& c : f.calls) {
            out << NameOf(c.kind);
            switch (c.kind) {
            case Kind::KeyDown:
            case Kind::KeyUp:
                out << " " << c.key;
                break;
            case Kind::PointerMove:
                out << " " << Number(c.position.x) << " " << Number(c.position.y);
                break;
            case Kind::PointerDown:
            case Kind::PointerUp:
                out << " " << c.button;
                break;
            case Kind::TouchDown:
            case Kind::TouchMove:
            case Kind::TouchUp:
                out << " " << c.finger << " " << Number(c.position.x) << " " << Number(c.position.y);
                break;
            case Kind::PadConnected:
            case Kind::PadDisconnected:
                // For pads, `finger` carries the pad's number; for an axis, `key` holds its name
                // and position.x its value. FeedCall unpacks them the same way.
                out << " " << c.finger;
                break;
            case Kind::PadAxis:
                out << " " << c.key << " " << Number(c.position.x);
                break;
            case Kind::ReleaseAll:
            case Kind::FocusLost:
            case Kind::FocusGained:
                break;
            }
            out << "\n";
        }
        out << "frame " << Number(f.delta) << "\n";
    }
    // The frame count lets the parser notice missing frames, and the line itself shows that the
    // file was not cut short.
    out << "end " << r.frames.size() << " " << r.hash << "\n";
    return out.str();
}

// Goes through the text line by line and stops at the first error, which names the file and line.
// `out` is cleared at the start but filled along the way, so after a false return it may hold part
// of a replay and must not be used.
bool ParseReplay(const std::string& text, const std::string& file, Replay& out, std::string& error) {
    out = Replay{};
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = file + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    bool seenSeed = false, seenScene = false, seenControls = false, seenAds = false, ended = false;
    bool inFrames = false;
    ReplayFrame current;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string_view line(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // Accepts files whose lines end in CR LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLine)
            return fail("line longer than " + std::to_string(kMaxLine) + " characters");
        if (line.find('\0') != std::string_view::npos) return fail("not a text line");
        // The first line is compared as it stands, before any splitting, so even a trailing space
        // is refused.
        if (lineNo == 1) {
            if (line != kMagic)
                return fail("not an edgewave replay (expected \"" + std::string(kMagic) + "\")");
            continue;
        }
        std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        if (ended) return fail("text after the end line");
        std::string_view verb = w[0];
        auto args = [&](size_t n) { return w.size() == n + 1; };
        // The rules shared by the header lines: before any frame input, once each, with one value.
        // `seen` is set only when all three hold.
        auto header = [&](bool& seen) {
            if (inFrames) return fail('"' + std::string(verb) + "\" after the first frame");
            if (seen) return fail("second \"" + std::string(verb) + "\" line");
            if (!args(1)) return fail('"' + std::string(verb) + "\" takes one value");
            seen = true;
            return true;
        };
        if (verb == "seed") {
            if (!header(seenSeed)) return false;
            if (!ParseNumber(w[1], out.seed)) return fail("bad seed \"" + std::string(w[1]) + "\"");
        } else if (verb == "scene") {
            if (!header(seenScene)) return false;
            if (!SceneNameOk(w[1])) return fail("bad scene name \"" + std::string(w[1]) + "\"");
            out.scene = std::string(w[1]);
        } else if (verb == "controls") {
            if (!header(seenControls)) return false;
            if (w[1] != "-" && w[1] != "keyboard" && w[1] != "touch")
                return fail("controls must be -, keyboard or touch");
            out.controls = w[1] == "-" ? "" : std::string(w[1]);
        } else if (verb == "ads") {
            if (!header(seenAds)) return false;
            if (w[1] != "local" && w[1] != "off") return fail("ads must be local or off");
            out.ads = std::string(w[1]);
        } else if (verb == "end") {
            if (!args(2)) return fail("\"end\" takes the frame count and the state hash");
            size_t frames = 0;
            if (!ParseNumber(w[1], frames)) return fail("bad frame count \"" + std::string(w[1]) + "\"");
            // With two "frame" lines, "end 3 ..." fails here.
            if (frames != out.frames.size())
                return fail("the end line counts " + std::to_string(frames) + " frames, the file holds " +
                            std::to_string(out.frames.size()));
            if (!HashOk(w[2])) return fail("bad state hash \"" + std::string(w[2]) + "\"");
            // Input belongs to the "frame" line after it. Calls or a screen size still waiting at
            // the end line have no frame to go to.
            if (!current.calls.empty() || current.screen) return fail("input after the last frame");
            out.hash = std::string(w[2]);
            ended = true;
        } else {
            // Any other verb is frame input, so the first such line closes the header: inFrames
            // makes a later "seed" or "scene" an error.
            if (!seenSeed || !seenScene || !seenControls || !seenAds)
                return fail("the start (seed, scene, controls, ads) must come before the frames");
            inFrames = true;
            if (verb == "frame") {
                if (!args(1)) return fail("\"frame\" takes the frame's delta");
                if (!ParseFloat(w[1], current.delta, kMaxDelta) || current.delta < 0)
                    return fail("bad frame delta \"" + std::string(w[1]) + "\"");
                // Closes the frame. The moved-from `current` is given a fresh value, so no calls,
                // screen or delta leak into the next frame.
                out.frames.push_back(std::move(current));
                current = ReplayFrame{};
            } else if (verb == "screen") {
                ew::Vec2 s;
                if (!args(2) || !ParseFloat(w[1], s.x, kMaxScreen) || !ParseFloat(w[2], s.y, kMaxScreen) ||
                    s.x < 1 || s.y < 1)
                    return fail("\"screen\" takes a width and a height in pixels");
                // A second "screen" line within one frame replaces the first.
                current.screen = s;
            } else {
                const CallName* name = nullptr;
                for (const CallName& c : kCallNames)
                    if (verb == c.name) name = &c;
                if (!name) return fail("unknown entry \"" + std::string(verb) + "\"");
                ew::InputCall call;
                call.kind = name->kind;
                bool ok = true;
                switch (call.kind) {
                case Kind::KeyDown:
                case Kind::KeyUp:
                    ok = args(1) && KeyNameOk(w[1]);
                    if (ok) call.key = std::string(w[1]);
                    break;
                case Kind::PointerMove:
                    ok = args(2) && ParseFloat(w[1], call.position.x, kMaxCoordinate) &&
                         ParseFloat(w[2], call.position.y, kMaxCoordinate);
                    break;
                case Kind::PointerDown:
                case Kind::PointerUp:
                    ok = args(1) && ParseNumber(w[1], call.button) && call.button >= 0 &&
                         call.button < ew::Input::kButtons;
                    break;
                case Kind::TouchDown:
                case Kind::TouchMove:
                case Kind::TouchUp:
                    ok = args(3) && ParseNumber(w[1], call.finger) &&
                         ParseFloat(w[2], call.position.x, kMaxCoordinate) &&
                         ParseFloat(w[3], call.position.y, kMaxCoordinate);
                    break;
                case Kind::PadConnected:
                case Kind::PadDisconnected:
                    ok = args(1) && ParseNumber(w[1], call.finger);
                    break;
                case Kind::PadAxis:
                    // An axis value lies from -1 to 1, unlike the pixel positions, which may go up
                    // to kMaxCoordinate either way.
                    ok = args(2) && KeyNameOk(w[1]) && ParseFloat(w[2], call.position.x, 1.0f);
                    if (ok) call.key = std::string(w[1]);
                    break;
                case Kind::ReleaseAll:
                case Kind::FocusLost:
                case Kind::FocusGained:
                    ok = args(0);
                    break;
                }
                if (!ok) return fail("bad \"" + std::string(verb) + "\" line");
                current.calls.push_back(std::move(call));
            }
        }
    }
    if (lineNo == 0) return fail("empty file");
    // lineNo still holds the last line read, so the message points at where the text breaks off.
    if (!ended) return fail("no end line: the file is cut short");
    return true;
}

// Turns a recorded call back into the Input method for its kind, with the arguments it was stored
// with.
void FeedCall(ew::Input& input, const ew::InputCall& c) {
    switch (c.kind) {
    case Kind::KeyDown:
        input.KeyDown(c.key);
        break;
    case Kind::KeyUp:
        input.KeyUp(c.key);
        break;
    case Kind::PointerMove:
        input.PointerMove(c.position);
        break;
    case Kind::PointerDown:
        input.PointerDown(c.button);
        break;
    case Kind::PointerUp:
        input.PointerUp(c.button);
        break;
    case Kind::TouchDown:
        input.TouchDown(c.finger, c.position);
        break;
    case Kind::TouchMove:
        input.TouchMove(c.finger, c.position);
        break;
    case Kind::TouchUp:
        input.TouchUp(c.finger, c.position);
        break;
    case Kind::ReleaseAll:
        input.ReleaseAll();
        break;
    case Kind::FocusLost:
        input.FocusLost();
        break;
    case Kind::FocusGained:
        input.FocusGained();
        break;
    case Kind::PadConnected:
        input.PadConnected(static_cast<int>(c.finger));
        break;
    case Kind::PadDisconnected:
        input.PadDisconnected(static_cast<int>(c.finger));
        break;
    case Kind::PadAxis:
        input.PadAxis(c.key, c.position.x);
        break;
    }
}

// Recording and checking both take their hash from here, so any change to what DumpRun covers
// makes older replays end in a different hash.
std::string RunHash(const ew::World& world) { return ew::StateHash(ew::DumpRun(world)); }

// ---------------------------------------------------------------- RunTools

RunTools::~RunTools() = default;

bool RunTools::Make(Options& o, std::shared_ptr<RunTools>& out) {
    out.reset();
    // With nothing to do the result is true and `out` stays null, so callers must test the pointer
    // as well as the return value.
    if (!o.autoplay && o.record.empty() && o.replay.empty()) return true;
    std::shared_ptr<RunTools> tools(new RunTools);
    if (!o.replay.empty()) {
        std::string text, error;
        if (!ReadInput(o.replay, "replay", kMaxInputBytes, text, error)) {
            ew::log::Error(error);
            return false;
        }
        if (!ParseReplay(text, o.replay, tools->replay_, error)) {
            ew::log::Error("damaged replay " + error);
            return false;
        }
        tools->replaying_ = true;
        tools->replayPath_ = o.replay;
        // The replay's own settings overrule the command line, since the same input under another
        // seed or scene would give another run. This comes before the recording block below, so
        // recording a replay copies these values.
        o.seed = tools->replay_.seed;
        o.scene = tools->replay_.scene;
        o.controls = tools->replay_.controls;
        o.ads = tools->replay_.ads;
    }
    if (o.autoplay) {
        // Only fills a gap: a scene from the command line or from the replay stays.
        if (o.scene.empty()) o.scene = "PlayScene";
        tools->autoplay_ = std::make_unique<Autoplay>();
    }
    if (!o.record.empty()) {
        tools->recording_ = true;
        tools->recordPath_ = o.record;
        tools->record_.seed = o.seed;
        tools->record_.scene = o.scene;
        tools->record_.controls = o.controls;
        tools->record_.ads = o.ads;
    }
    out = std::move(tools);
    return true;
}

void RunTools::Attach(ew::World& world) {
    world_ = &world;
    // The start scene may be the settings' default: record the one that actually runs.
    if (recording_) {
        record_.scene = world.CurrentScene().Name();
        // The hook holds `this`, so these tools must outlive it; Finish takes it off again.
        world.GetInput().onFeed = [this](const ew::InputCall& call) { current_.calls.push_back(call); };
    }
}

void RunTools::Frame(ew::World& world, float delta) {
    // A replay goes before autoplay: with both set, the bot gets no BeforeFrame call and only
    // observes. Past the last recorded frame nothing runs at all.
    if (replaying_) {
        if (next_ >= replay_.frames.size()) return;
        const ReplayFrame& f = replay_.frames[next_++];
        // The recorded screen holds until the recording changes it, whatever size the window or
        // the page's canvas has: the layout and the view steer the run.
        if (f.screen) replayScreen_ = f.screen;
        // Set again on every frame, not only on a change, because the window may have resized the
        // world in between.
        if (replayScreen_) world.screenSize = *replayScreen_;
        for (const ew::InputCall& call : f.calls) FeedCall(world.GetInput(), call);
        delta = f.delta;
    } else if (autoplay_) {
        autoplay_->BeforeFrame(world);
    }
    // Comes after the input is fed and before the world runs, so the entry holds the screen and
    // delta this frame really uses. During a replay that is the recorded delta, not the one passed
    // in.
    if (recording_) {
        // A screen line is stored only when the size differs from the last one recorded, which
        // keeps the file short.
        if (!(world.screenSize == recordedScreen_)) {
            current_.screen = world.screenSize;
            recordedScreen_ = world.screenSize;
        }
        current_.delta = delta;
        record_.frames.push_back(std::move(current_));
        current_ = ReplayFrame{};
    }
    // Times world.Frame alone; feeding the input, the bot and the recording stay out of the frame
    // cost.
    auto start = std::chrono::steady_clock::now();
    world.Frame(delta);
    costs_.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (autoplay_) autoplay_->Observe(world);
}

// A replay is done once its frames are used up, at once if it has none. Autoplay is done when its
// run is over or when game time, not clock time, reaches kAutoplayCap. A plain recording never
// ends the run from here.
bool RunTools::Done(const ew::World& world) const {
    if (replaying_ && next_ >= replay_.frames.size()) return true;
    if (autoplay_ && (autoplay_->RunOver() || world.time.time >= kAutoplayCap)) return true;
    return false;
}

int RunTools::CheckReplay(const std::string& hash) const {
    double median = 0, p99 = 0;
    FrameCostFigures(costs_, median, p99);
    char cost[80];
    std::snprintf(cost, sizeof cost, "frame cost median %.3f ms, 99th percentile %.3f ms", median, p99);
    // A replay stopped early, say after 100 of 500 frames, cannot match a hash taken at the end,
    // so it is reported without a comparison and still gives kExitOk.
    if (next_ < replay_.frames.size()) {
        std::cout << "replay " << replayPath_ << ": stopped after " << next_ << " of "
                  << replay_.frames.size() << " frames, state hash " << hash << "; " << cost << "\n";
    } else if (hash == replay_.hash) {
        std::cout << "replay " << replayPath_ << ": " << next_ << " frames, state hash " << hash
                  << " as recorded; " << cost << "\n";
    } else {
        ew::log::Error("replay " + replayPath_ + " ended in state " + hash + ", the recorded run in " +
                       replay_.hash + " (the content, the save or the build differs)");
        return kExitReplayDiffers;
    }
    return kExitOk;
}

// The hash is known only once the run is over, so the text is built and written in one go here,
// not frame by frame.
bool RunTools::WriteRecording(const std::string& hash) {
    record_.hash = hash;
    const std::string text = FormatReplay(record_);
    std::string error;
    if (!WriteOutput(recordPath_, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error)) {
        ew::log::Error("cannot write the recording: " + error);
        return false;
    }
    return true;
}

int RunTools::Finish(ew::World& world) {
    // Taken off first, so that no later input reaches the hook and its `this`.
    world.GetInput().onFeed = nullptr;
    world_ = nullptr;
    // Taken once, so the replay check and the new recording speak of the same state.
    const std::string hash = RunHash(world);
    if (autoplay_) std::cout << FormatSummary(autoplay_->Summary(world, costs_)) << std::flush;
    int code = replaying_ ? CheckReplay(hash) : kExitOk;
    // WriteRecording stands before the test of `code`, so the recording is written even when the
    // replay differed. Its failure sets the exit code only if nothing failed before:
    // kExitReplayDiffers wins over kExitOutput.
    if (recording_ && !WriteRecording(hash) && code == kExitOk) code = kExitOutput;
    return code;
}

} // namespace app
