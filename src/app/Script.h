#pragma once
// Scenario scripts: one command a line, run between frames of a headless (or windowed) run.
//
//   # a comment
//   wait 30                      run 30 frames
//   wait 1.5s                    run frames until 1.5 s have passed (of the fixed frame delta
//                                headless; of the clock in a window)
//   press d | release d          hold or let go of a key (a..z, 0..9, up, down, left, right, space,
//                                escape, return, tab, backspace, shift, ctrl, alt, f1..f12)
//   mouse move 640 360           move the pointer to a screen point (pixels, top-left origin)
//   mouse down [button] | mouse up [button]
//   focus lost | focus gained    the window loses or regains the keyboard focus
//   pad connect | pad disconnect plug in or unplug the virtual gamepad (SDL's virtual joystick)
//   pad press a | pad release a  a gamepad button: a, b, x, y, start, back, guide, dpup, dpdown,
//                                dpleft, dpright, leftshoulder, rightshoulder, leftstick, rightstick
//   pad axis leftx 1.0           a gamepad axis: leftx, lefty, rightx, righty (-1 to 1, y down),
//                                lefttrigger, righttrigger (0 to 1)
//   set /Controller#GameManager.playingSystem.score 40      value is JSON; a bare word is a string
//   get /Controller#GameManager.playingSystem.score         prints "path = value"
//   get /Canvas/Screens/Pause.active                         an object's own active flag
//   call /Controller#GameManager.ChangeUI Pause             optional argument: the rest of the line
//   assert /Player#Character.curHealth == 100               fails the run when unequal
//   expect-log Die                                           fails unless the line was logged
//   dump                                                     prints the state as JSON
//   quit

#include "engine/core/Reflection.h"

#include <optional>
#include <string>
#include <vector>

namespace ew {
class World;
class LogCapture;
} // namespace ew

namespace app {

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args; ///< split words; `rest` keeps the text after the first argument
    std::string rest;
    ew::json value; ///< the parsed value of set and assert
    int frames = 0;
    float seconds = 0;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

/// Parses a script; false with "FILE:LINE: reason" errors when a line is bad.
bool ParseScript(const std::string& text, const std::string& file, Script& out,
                 std::vector<std::string>& errors);
/// Reads the script file at `path` (at most kMaxInputBytes, Files.h) and parses it; false with the
/// errors logged when it cannot be read or a line is bad.
bool LoadScript(const std::string& path, Script& out);

/// Runs a script against a world, one command at a time between frames.
class ScriptRunner {
public:
    ScriptRunner(Script script, std::string file, ew::LogCapture* log);
    /// Executes commands until one asks for frames; returns the number of frames to run before
    /// calling again (0 when the script has ended).
    int Advance(ew::World& world, float frameDelta);
    /// The seconds of the wait that the last Advance stopped at ("wait 1.5s"), 0 for a wait in
    /// frames. A window counts them on its clock instead of the frames Advance returned.
    float WaitSeconds() const { return waitSeconds_; }
    bool Failed() const { return failed_; }
    bool Finished() const { return next_ >= script_.commands.size() && pendingFrames_ == 0; }

private:
    bool Execute(ew::World& world, const ScriptCommand& c, float frameDelta, int& frames);
    void Fail(const ScriptCommand& c, const std::string& why);

    Script script_;
    std::string file_;
    ew::LogCapture* log_;
    size_t next_ = 0;
    int pendingFrames_ = 0;
    float waitSeconds_ = 0;
    bool failed_ = false;
};

} // namespace app
