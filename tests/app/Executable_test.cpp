// The built executable: a headless screenshot of the menu, and the window's key names.

#include "support/Harness.h"
#include "support/engine/Picture.h"

#include "app/Windowed.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/wait.h>

namespace {

TEST(Executable, HeadlessScreenshotOfTheMenu) {
    test::TempDir dir;
    std::string png = (dir.Path() / "menu.png").string();
    // No display: the dummy video driver and no DISPLAY, as on a build machine.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy "
                          "SDL_AUDIODRIVER=dummy " EDGEWAVE_TEST_BINARY_DIR
                          "/edgewave --headless --quiet --screenshot '" +
                          png + "' --frames 30 --content '" EDGEWAVE_SOURCE_CONTENT "' --data-dir '" +
                          dir.Path().string() + "'";
    // Zero means that the shell ran the program and that it exited with 0, so the picture is only
    // looked at after a successful run.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SDL_Surface* raw = IMG_Load(png.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // Converted to four bytes per pixel whatever format the PNG loads as, because the sampling
    // below reads each pixel as one uint32_t. The result is a separate surface, so the loaded one
    // can be freed at once.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    // A menu, not an empty frame: many colours (title glyphs are antialiased, buttons coloured).
    std::set<uint32_t> colours;
    // Every second pixel both ways, 640 x 360 samples, is plenty to count colours. The pitch is in
    // bytes, so the row offset is added to the byte pointer before the cast.
    for (int y = 0; y < s->h; y += 2)
        for (int x = 0; x < s->w; x += 2)
            colours.insert(
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x]);
    SDL_FreeSurface(s);
    EXPECT_GT(colours.size(), 20u);
}

TEST(Executable, WithoutItsFontAScreenshotIsRefusedNamingTheFont) {
    test::TempDir dir;
    // fontconfig with no font folders: the system has no fonts at all.
    dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + dir.Path().string() +
                                "/cache</cachedir></fontconfig>\n");
    std::string png = (dir.Path() / "menu.png").string();
    // The error stream is joined to standard output because popen hands back only the latter, and
    // the message checked below may arrive on either.
    std::string command = "FONTCONFIG_FILE='" + (dir.Path() / "fonts.conf").string() +
                          "' " EDGEWAVE_TEST_BINARY_DIR "/edgewave --headless --screenshot '" + png +
                          "' --data-dir '" + dir.Path().string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    // Closed only after reading to the end, so the program can never block on a full pipe. The
    // result is a wait status, not an exit code: WEXITSTATUS means something only once WIFEXITED
    // holds, which a program killed by a signal fails.
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 6) << output;
    EXPECT_NE(output.find("cannot find the font \"DejaVu Sans\""), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(png)) << "no picture with blank labels";
}

TEST(Executable, WindowKeyNames) {
    // Keys that mean the same share a name: both enter keys are "return" and the keypad's 3 is
    // "3", so whatever is bound to the name answers to either. A null name stands for a key that
    // KeyName leaves unnamed.
    const struct {
        int scancode;
        const char* name;
    } cases[] = {
        {SDL_SCANCODE_A, "a"},           {SDL_SCANCODE_Z, "z"},           {SDL_SCANCODE_W, "w"},
        {SDL_SCANCODE_UP, "up"},         {SDL_SCANCODE_LEFT, "left"},     {SDL_SCANCODE_SPACE, "space"},
        {SDL_SCANCODE_ESCAPE, "escape"}, {SDL_SCANCODE_RETURN, "return"}, {SDL_SCANCODE_KP_ENTER, "return"},
        {SDL_SCANCODE_F11, nullptr},     {SDL_SCANCODE_1, "1"},           {SDL_SCANCODE_0, "0"},
        {SDL_SCANCODE_KP_3, "3"},        {SDL_SCANCODE_F1, "f1"},         {SDL_SCANCODE_RSHIFT, "shift"},
        {SDL_SCANCODE_CAPSLOCK, nullptr}};
    for (const auto& c : cases) {
        const char* got = app::KeyName(c.scancode);
        if (!c.name)
            EXPECT_EQ(got, nullptr) << c.scancode;
        else
            EXPECT_STREQ(got, c.name) << c.scancode;
    }
}

} // namespace
