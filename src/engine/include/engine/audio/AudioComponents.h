#pragma once
// Audio sources and the listener. Playback state is kept by the sources themselves, so everything
// works headless; the audio system plays the same state through the sound device when there is one.

#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>

namespace ew {

/// The mixer group a source plays in; each group has its own volume (AudioSystem::SetVolume).
enum class AudioGroup { Effects = 0, Music = 1 };
template <>
struct EnumNames<AudioGroup> {
    static constexpr std::pair<AudioGroup, const char*> values[] = {{AudioGroup::Effects, "Effects"},
                                                                    {AudioGroup::Music, "Music"}};
};

/// Plays one clip at a time. Playback runs in real time (the global time scale does not slow it)
/// and is advanced by the audio system once per frame, after the frame ticks.
class AudioSource final : public Component {
public:
    Asset<AudioClip> clip;    ///< what the next Play() plays; changing it leaves the current sound alone
    float volume = 1;         ///< 0..1 (values outside are held to it when heard)
    bool loop = false;        ///< start again at the clip's end instead of stopping
    bool playOnAwake = false; ///< plays whenever the source becomes active and enabled (first at load)
    AudioGroup group = AudioGroup::Effects; ///< whose volume it follows as well as its own
    static void Describe(TypeInfo<AudioSource>& t);

    /// Plays `clip` from its start, restarting it when it is playing. A paused source resumes where
    /// it paused instead (unless `clip` was changed meanwhile, which starts the new clip). Does
    /// nothing on a source that is disabled or on an inactive object; with no clip it stops.
    void Play();
    /// Pauses a playing source at its current position; Play() or UnPause() resumes.
    void Pause();
    /// Resumes a paused source; nothing otherwise.
    void UnPause();
    /// Stops and rewinds to the start.
    void Stop();
    /// Playing and not paused.
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return playing_ && paused_; }
    /// Seconds into the sound being played (0 when stopped).
    float Time() const { return time_; }
    /// The clip being played or paused (null when stopped).
    const Asset<AudioClip>& PlayingClip() const { return current_; }
    /// Counts starts from the beginning (the audio system starts a new voice when it changes).
    uint32_t PlayCount() const { return plays_; }
    /// Advances playback by `dt` seconds of real time: a clip that is not looping ends (stops) at its
    /// length; a looping one wraps. A clip of unknown length (0) plays until stopped.
    void Advance(float dt);

private:
    friend class AudioSystem;
    void OnActivation(bool active) override;
    void OnRemoved() override;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    uint32_t plays_ = 0;
    uint32_t serviceIndex_ = 0; // its place in the audio system's list of sources, while known to it
    Asset<AudioClip> current_;
};

/// The ears of the scene. While no enabled listener sits on an active object, nothing is heard;
/// sources keep playing silently (switching the listener back on brings back what still plays).
class AudioListener final : public Component {
public:
    static void Describe(TypeInfo<AudioListener>& t);
    /// True when some enabled listener is on an active object of `scene`.
    static bool AnyListening(const Scene& scene);

private:
    friend class AudioSystem;
    void OnActivation(bool active) override;
    void OnRemoved() override;
};

/// Registers AudioSource and AudioListener.
void RegisterAudioTypes(TypeRegistry& types);

} // namespace ew
