// Audio sources and the listener: the playback state through every call sequence, play on awake,
// the listener's off switch, and the sound device side (a device that does not open, and the
// mixer channels mirroring the sources when one does).

#include "MediaFiles.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioComponents.h"
#include "support/engine/Harness.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

using test::TestWorld;

namespace {

const char* kScene = R"({"version": 1, "objects": [
  {"name": "Ears", "components": [{"type": "AudioListener"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/one.wav", "volume": 0.5}]},
  {"name": "Other", "components": [{"type": "AudioSource", "clip": "sounds/half.wav"}]},
  {"name": "Awake", "components": [{"type": "AudioSource", "clip": "sounds/one.wav", "playOnAwake": true}]},
  {"name": "Later", "components": [{"type": "AudioSource", "clip": "sounds/one.wav", "playOnAwake": true,
                                    "enabled": false}]},
  {"name": "Asleep", "active": false, "components": [{"type": "AudioSource", "clip": "sounds/one.wav",
                                                      "playOnAwake": true}]}
]})";

std::unique_ptr<TestWorld> MakeWorld() {
    return std::make_unique<TestWorld>(
        kScene, TestWorld::Register{},
        std::map<std::string, std::string>{{"sounds/one.wav", test::SilentWav(1.0f)},
                                           {"sounds/half.wav", test::SilentWav(0.5f)}});
}

/// Runs whole frames of 0.1 s (the longest frame the clock allows) adding up to `seconds`.
void RunFor(TestWorld& w, float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.1f)); i < n; ++i) w.Frame(0.1f);
}

TEST(AudioSource, PlaybackStateFollowsEveryCallSequence) {
    struct Case {
        const char* calls; // words applied in order to the 1 s clip's source; "+S" runs S seconds
        bool playing;
        bool paused;
        float time;
        uint32_t starts;
    };
    const Case cases[] = {
        {"play", true, false, 0, 1},
        {"play +0.4", true, false, 0.4f, 1},
        {"play +0.4 play", true, false, 0, 2},               // restarts from the start
        {"play +0.4 pause +0.3", false, true, 0.4f, 1},      // holds its place
        {"play +0.4 pause play +0.2", true, false, 0.6f, 1}, // Play resumes a paused source
        {"play +0.4 pause unpause +0.2", true, false, 0.6f, 1},
        {"play +0.4 stop", false, false, 0, 1},
        {"play +0.4 pause stop play", true, false, 0, 2}, // stopped, so a fresh start
        {"play +1.2", false, false, 0, 1},                // a non-looping clip ends at its length
        {"loop play +1.2", true, false, 0.2f, 1},         // a looping one goes round
        {"pause +0.2", false, false, 0, 0},
        {"unpause +0.2", false, false, 0, 0},
        {"play +0.4 pause half play", true, false, 0, 2}, // a new clip starts rather than resumes
        {"play +0.4 half +0.4", true, false, 0.8f, 1},    // setting a clip leaves the sound alone...
        {"play +0.4 half +0.7", false, false, 0, 1},      // ...which ends at its own length
        {"noclip play", false, false, 0, 0},
        {"disable play", false, false, 0, 0},             // a disabled source does not play
        {"play +0.2 disable enable", false, false, 0, 1}, // and disabling stops it
        {"play +0.2 sleep wake", false, false, 0, 1},     // so does an inactive object
        {"freeze play +0.4", true, false, 0.4f, 1},       // real time: a time scale of 0 does not stop it
    };
    for (const Case& c : cases) {
        auto w = MakeWorld();
        ASSERT_TRUE(w->Loaded());
        auto* s = w->Get<ew::AudioSource>("/Music");
        std::istringstream words(c.calls);
        for (std::string word; words >> word;) {
            if (word == "play")
                s->Play();
            else if (word == "pause")
                s->Pause();
            else if (word == "unpause")
                s->UnPause();
            else if (word == "stop")
                s->Stop();
            else if (word == "loop")
                s->loop = true;
            else if (word == "half")
                s->clip = w->Get<ew::AudioSource>("/Other")->clip;
            else if (word == "noclip")
                s->clip = nullptr;
            else if (word == "disable")
                s->SetEnabled(false);
            else if (word == "enable")
                s->SetEnabled(true);
            else if (word == "sleep")
                w->Obj("/Music")->SetActive(false);
            else if (word == "wake")
                w->Obj("/Music")->SetActive(true);
            else if (word == "freeze")
                w->W().time.timeScale = 0;
            else if (word[0] == '+')
                RunFor(*w, std::stof(word.substr(1)));
            else
                FAIL() << "unknown word " << word;
        }
        EXPECT_EQ(s->IsPlaying(), c.playing) << c.calls;
        EXPECT_EQ(s->IsPaused(), c.paused) << c.calls;
        EXPECT_NEAR(s->Time(), c.time, 1e-4f) << c.calls;
        EXPECT_EQ(s->PlayCount(), c.starts) << c.calls;
    }
}

TEST(AudioSource, ClipLengthComesFromTheWavHeader) {
    auto w = MakeWorld();
    ASSERT_TRUE(w->Loaded());
    EXPECT_FLOAT_EQ(w->Get<ew::AudioSource>("/Music")->clip->length, 1.0f);
    EXPECT_FLOAT_EQ(w->Get<ew::AudioSource>("/Other")->clip->length, 0.5f);
}

TEST(AudioSource, PlayOnAwakeStartsWheneverTheSourceComesAlive) {
    auto w = MakeWorld();
    ASSERT_TRUE(w->Loaded());
    auto* awake = w->Get<ew::AudioSource>("/Awake");
    auto* later = w->Get<ew::AudioSource>("/Later");
    auto* asleep = w->Get<ew::AudioSource>("/Asleep");
    EXPECT_TRUE(awake->IsPlaying());
    EXPECT_FALSE(later->IsPlaying());
    EXPECT_FALSE(asleep->IsPlaying());
    later->SetEnabled(true);
    w->Obj("/Asleep")->SetActive(true);
    EXPECT_TRUE(later->IsPlaying());
    EXPECT_TRUE(asleep->IsPlaying());
    EXPECT_FALSE(w->Get<ew::AudioSource>("/Music")->IsPlaying()); // no play on awake: silent
}

// Sources leave the audio system's list from anywhere in it, several in a frame, while others keep
// playing and new ones join: every source still there advances with each frame.
TEST(AudioSource, SourcesThatGoLeaveTheRestPlaying) {
    constexpr int kRounds = 8, kJoining = 3;
    std::string scene = R"({"version": 1, "objects": [)";
    for (int i = 0; i < kRounds * kJoining; ++i)
        scene += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
                 R"(", "active": false, "components": [{"type": "AudioSource", "clip": "sounds/one.wav",
                   "loop": true, "playOnAwake": true}]})";
    scene += "]}";
    TestWorld w(scene, TestWorld::Register{}, {{"sounds/one.wav", test::SilentWav(1.0f)}});
    ASSERT_TRUE(w.Loaded());
    struct Playing {
        ew::GameObject* obj;
        float time; // what its source read after the last frame, or -1 before its first
    };
    std::vector<Playing> playing;
    for (int round = 0, next = 0; round < kRounds; ++round) {
        for (int i = 0; i < kJoining; ++i) {
            ew::GameObject* o = w.Obj("/S" + std::to_string(next++));
            o->SetActive(true);
            playing.push_back({o, -1});
        }
        for (size_t at : {playing.size() / 2, size_t{1}}) { // from the middle and near the front
            w.W().Destroy(playing[at].obj);
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(at));
        }
        w.Frame(0.1f);
        for (Playing& p : playing) {
            auto* source = p.obj->GetComponent<ew::AudioSource>();
            ASSERT_TRUE(source->IsPlaying()) << p.obj->name << ", round " << round;
            if (p.time >= 0) {
                ASSERT_NEAR(source->Time(), p.time + 0.1f, 1e-4f) << p.obj->name << ", round " << round;
            }
            p.time = source->Time();
        }
    }
}

TEST(AudioListener, NothingIsHeardWithoutAnEnabledListenerOnAnActiveObject) {
    auto w = MakeWorld();
    ASSERT_TRUE(w->Loaded());
    ew::AudioSystem& audio = w->W().Audio();
    auto* ears = w->Get<ew::AudioListener>("/Ears");
    auto* music = w->Get<ew::AudioSource>("/Music");
    music->Play();
    w->Frame(0.1f);
    EXPECT_TRUE(audio.Heard());

    ears->SetEnabled(false); // the mute switch
    w->Frame(0.1f);
    EXPECT_FALSE(audio.Heard());
    EXPECT_FALSE(ew::AudioListener::AnyListening(w->S()));
    EXPECT_TRUE(music->IsPlaying()); // sources go on silently
    EXPECT_NEAR(music->Time(), 0.2f, 1e-5f);

    ears->SetEnabled(true);
    w->Obj("/Ears")->SetActive(false);
    w->Frame(0.1f);
    EXPECT_FALSE(audio.Heard());
    w->Obj("/Ears")->SetActive(true);
    w->Frame(0.1f);
    EXPECT_TRUE(audio.Heard());
    w->W().Destroy(w->Obj("/Ears"));
    w->Frames(2, 0.1f);
    EXPECT_FALSE(audio.Heard());
}

/// Points SDL at another audio driver for one test and puts the old choice back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        if (name) setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

TEST(AudioDevice, WithoutADeviceTheGameRunsSilentlyAfterOneWarning) {
    AudioDriver driver("edgewave-no-such-driver");
    auto w = MakeWorld();
    ASSERT_TRUE(w->Loaded());
    ew::AudioSystem& audio = w->W().Audio();
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.HasDevice());
    // A warning, seen in a normal run without --verbose, but not an error: the game goes on.
    int warnings = 0;
    for (const auto& l : w->Log().Lines()) {
        EXPECT_NE(l.level, ew::LogLevel::Error) << l.text;
        warnings += l.level == ew::LogLevel::Warning && l.text.find("running silently") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
    auto* music = w->Get<ew::AudioSource>("/Music");
    music->Play();
    w->Frames(3, 0.1f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->Time(), 0.3f, 1e-5f);
    EXPECT_EQ(audio.ChannelOf(*music), -1);
}

// SDL's dummy driver mixes into nothing, so this needs no sound card and never makes a sound. Every
// check reads the mixer at once after a frame; the clips loop, so nothing depends on timing.
TEST(AudioDevice, MixerChannelsMirrorTheSources) {
    AudioDriver driver("dummy");
    auto w = MakeWorld();
    ASSERT_TRUE(w->Loaded());
    ew::AudioSystem& audio = w->W().Audio();
    if (!audio.OpenDevice()) GTEST_SKIP() << "this SDL has no dummy audio driver";
    auto* music = w->Get<ew::AudioSource>("/Music");
    auto* other = w->Get<ew::AudioSource>("/Other");
    auto* ears = w->Get<ew::AudioListener>("/Ears");
    music->loop = other->loop = true;
    music->Play();
    other->Play();
    w->Frame(0.02f);
    int ch = audio.ChannelOf(*music);
    ASSERT_GE(ch, 0);
    EXPECT_NE(audio.ChannelOf(*other), ch);
    EXPECT_TRUE(music->clip->chunk); // decoded once, kept with the clip
    EXPECT_EQ(Mix_Playing(ch), 1);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2);

    music->Pause();
    w->Frame(0.02f);
    EXPECT_EQ(Mix_Paused(ch), 1);
    music->Play(); // resumes on the same channel
    w->Frame(0.02f);
    EXPECT_EQ(audio.ChannelOf(*music), ch);
    EXPECT_EQ(Mix_Paused(ch), 0);

    ears->SetEnabled(false);
    w->Frame(0.02f);
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    EXPECT_EQ(Mix_Volume(audio.ChannelOf(*other), -1), 0);
    ears->SetEnabled(true);
    music->volume = 0.25f;
    w->Frame(0.02f);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 4);

    music->Stop();
    w->Frame(0.02f);
    EXPECT_EQ(audio.ChannelOf(*music), -1);
    EXPECT_EQ(Mix_Playing(ch), 0);

    int otherCh = audio.ChannelOf(*other);
    w->W().Destroy(w->Obj("/Other")); // the sound goes with its source
    w->Frame(0.02f);
    EXPECT_EQ(Mix_Playing(otherCh), 0);

    audio.CloseDevice();
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_FALSE(music->clip->chunk);
}

// The mixer groups: a source sounds at its own volume times its group's and the master volume, and
// a change is heard from the next frame, through the same mixer channel.
TEST(AudioDevice, GroupAndMasterVolumesScaleTheirSources) {
    AudioDriver driver("dummy");
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "Ears", "components": [{"type": "AudioListener"}]},
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/one.wav", "volume": 0.5,
                                        "group": "Music", "loop": true}]},
      {"name": "Shot", "components": [{"type": "AudioSource", "clip": "sounds/one.wav", "loop": true}]}]})",
                TestWorld::Register{}, {{"sounds/one.wav", test::SilentWav(1.0f)}});
    ASSERT_TRUE(w.Loaded());
    ew::AudioSystem& audio = w.W().Audio();
    auto* music = w.Get<ew::AudioSource>("/Music");
    auto* shot = w.Get<ew::AudioSource>("/Shot");
    EXPECT_EQ(shot->group, ew::AudioGroup::Effects) << "by default";
    audio.SetVolume(ew::AudioGroup::Music, 0.5f);
    audio.SetVolume(ew::AudioGroup::Effects, 2.0f); // held to 1
    audio.SetMasterVolume(0.8f);
    EXPECT_FLOAT_EQ(audio.Gain(*music), 0.5f * 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(audio.Gain(*shot), 0.8f);
    audio.SetMasterVolume(std::nanf(""));
    EXPECT_EQ(audio.Gain(*shot), 0) << "a NaN volume is silence";

    if (!audio.OpenDevice()) GTEST_SKIP() << "this SDL has no dummy audio driver";
    audio.SetMasterVolume(1);
    music->Play();
    shot->Play();
    w.Frame(0.02f);
    int ch = audio.ChannelOf(*music);
    ASSERT_GE(ch, 0);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(Mix_Volume(audio.ChannelOf(*shot), -1), MIX_MAX_VOLUME);
    audio.SetVolume(ew::AudioGroup::Music, 0);
    w.Frame(0.02f);
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    EXPECT_EQ(audio.ChannelOf(*music), ch) << "still playing, silent";
    EXPECT_EQ(Mix_Volume(audio.ChannelOf(*shot), -1), MIX_MAX_VOLUME);
    audio.CloseDevice();
}

} // namespace
