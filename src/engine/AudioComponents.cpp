/*
 * Keeps playback as two flags and a clock. Play, Pause and Stop set the flags, and Advance moves
 * the clock only while playing and not paused. A clip's end either wraps the clock or stops the
 * source.
 */
#include "AudioComponents.h"

#include "Scene.h"

namespace ew {

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .State("playing", &AudioSource::playing_)
        .State("paused", &AudioSource::paused_)
        .State("time", &AudioSource::time_);
}

void AudioSource::OnLoadStep() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    // Resuming returns early, so time_ and plays_ keep their values and the play count does not
    // signal a new start.
    if (paused_) {
        paused_ = false;
        return;
    }
    playing_ = clip != nullptr;
    time_ = 0;
    ++plays_;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
    playing_ = paused_ = false;
    time_ = 0;
}

void AudioSource::Advance(float dt) {
    if (!IsPlaying()) return;
    time_ += dt;
    float len = clip ? clip->length : 0;
    // Without a positive length there is no end to reach, and fmod needs a nonzero divisor.
    if (len <= 0) return;
    if (time_ >= len) {
        // Keeps the overshoot: with len 2, a time_ of 2.5 wraps to 0.5.
        if (loop) time_ = std::fmod(time_, len);
        else Stop();
    }
}

void AudioListener::Describe(TypeInfo<AudioListener>&) {}

bool AudioListener::AnyListening(const Scene& scene) {
    for (Component* c : scene.AllComponents())
        if (dynamic_cast<AudioListener*>(c) && c->IsActiveAndEnabled()) return true;
    return false;
}

void RegisterAudioTypes(TypeRegistry& types) {
    types.Add<AudioSource>("AudioSource");
    types.Add<AudioListener>("AudioListener");
}

} // namespace ew
