#pragma once
// The game window: SDL video, input and the real-time frame loop around the same simulation the
// headless runner drives.

#include "app/App.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace ew {
class Input;
} // namespace ew

namespace app {

/// Opens a resizable, high-DPI aware window with vsync and runs the start scene (or
/// `options.scene`) in real time: SDL keyboard, mouse and touch feed the world's input, every frame
/// is drawn and presented. F11 toggles full screen. Ends when the window closes, when the game
/// quits, when a scenario script ends, or after `options.frames` / `options.seconds` when given;
/// `options.screenshot` then saves the last frame as a PNG. Returns the process exit code.
int RunWindowed(const Options& options);

/// The input name of an SDL scancode ("a".."z", "0".."9", "up", "down", "left", "right", "space",
/// "escape", "return", "tab", "backspace", "shift", "ctrl", "alt", "f1".."f12"), or null for keys
/// the game does not read (F11 among them: it switches full screen).
const char* KeyName(int scancode);

/// Feeds one SDL event to `input`, as the window and the browser's page both do: keys by position
/// (KeyName), so WASD stays WASD on any keyboard layout; mouse, touch and focus through
/// Input::HandleSdlEvent, in the drawable pixels of `renderer`'s output in `window`.
void FeedInput(ew::Input& input, SDL_Window* window, SDL_Renderer* renderer, const SDL_Event& e);

/// One real-time frame of `dt` seconds: the world's screen follows `output`'s size in pixels, then
/// `tools` (the bot, a recorder or a replay) run the frame, or the world does without them.
void StepFrame(ew::World& world, RunTools* tools, SDL_Renderer* output, float dt);

} // namespace app
