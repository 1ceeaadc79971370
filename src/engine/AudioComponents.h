#pragma once
// Audio sources and the listener. Playback state is kept by the sources themselves, so everything
// works headless; the audio system plays the same state through the sound device when there is one.

#include "Assets.h"
#include "Object.h"
#include "Reflection.h"

namespace ew {

class AudioSource final : public Component {
public:
    Asset<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false; ///< starts playing at its load step
    static void Describe(TypeInfo<AudioSource>& t);

    /// Plays the clip from its start, restarting it if it was playing; a paused source resumes.
    void Play();
    /// Pauses at the current position; Play() or UnPause() resumes.
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    /// Seconds into the clip.
    float Time() const { return time_; }
    /// Counts Play() calls (the audio system starts a new voice when it changes).
    uint32_t PlayCount() const { return plays_; }
    /// Advances playback by `dt` seconds of real time; a clip that is not looping ends.
    void Advance(float dt);

private:
    void OnLoadStep() override;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    uint32_t plays_ = 0;
};

/// Hears everything when enabled; with no enabled listener on an active object, nothing is heard.
class AudioListener final : public Component {
public:
    static void Describe(TypeInfo<AudioListener>& t);
    /// True when some enabled listener is live in `scene`.
    static bool AnyListening(const Scene& scene);
};

/// Registers AudioSource and AudioListener.
void RegisterAudioTypes(TypeRegistry& types);

} // namespace ew
