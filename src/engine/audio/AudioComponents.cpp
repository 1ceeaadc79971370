/*
 * Holds the play state of sound components and makes no mixer calls itself. Play, Pause and Stop
 * change flags, a clock and a play counter, which AudioSystem reads in its Update to start, pause
 * or halt the sound. In a live scene, activation registers a component with AudioSystem and
 * removal takes it out again; elsewhere the state changes but nothing is heard.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/Audio.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <cmath>

namespace ew {

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Range(0, 1)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("group", &AudioSource::group)
        .State("playing", &AudioSource::playing_)
        .State("paused", &AudioSource::paused_)
        .State("time", &AudioSource::time_)
        .Operation("Play", &AudioSource::Play)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause)
        .Operation("Stop", &AudioSource::Stop);
}

void AudioSource::OnActivation(bool active) {
    // Registration comes before Play and is not undone on deactivation; OnRemoved does that. Know
    // ignores a source it already has.
    if (active && gameObject().GetScene().Live()) world().Audio().Know(*this);
    if (active) {
        if (playOnAwake) Play();
    } else {
        // A disabled source, or one on an object switched off, falls silent and starts over later.
        Stop();
    }
}

void AudioSource::OnRemoved() {
    Stop();
    if (gameObject().GetScene().Live()) world().Audio().Forget(*this);
}

// A source paused on the same clip goes on from where it was, without a new count. Any other call
// starts from 0, even while the clip is already playing.
void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    if (playing_ && paused_ && current_ == clip) {
        paused_ = false;
        return;
    }
    if (!clip) {
        Stop();
        return;
    }
    // current_ keeps the clip that was started, so assigning another to `clip` changes nothing
    // until the next Play.
    current_ = clip;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    ++plays_;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

// plays_ is left alone, so the next Play still reaches a number AudioSystem has not seen for this
// source.
void AudioSource::Stop() {
    playing_ = paused_ = false;
    time_ = 0;
    current_.reset();
}

void AudioSource::Advance(float dt) {
    if (!IsPlaying() || !(dt > 0)) return;
    time_ += dt;
    // A length of 0 means it is not known yet, and the sound then runs without an end until
    // decoding fills it in. When looping, the overshoot is kept: time 4.5 with length 2 becomes
    // 0.5.
    float len = current_ ? current_->length : 0;
    if (!(len > 0) || time_ < len) return;
    if (loop)
        time_ = std::fmod(time_, len);
    else
        Stop();
}

void AudioListener::Describe(TypeInfo<AudioListener>&) {}

void AudioListener::OnActivation(bool active) {
    if (active && gameObject().GetScene().Live()) world().Audio().Know(*this);
}

void AudioListener::OnRemoved() {
    if (gameObject().GetScene().Live()) world().Audio().Forget(*this);
}

// Walks the scene's own components, so it also answers for a scene whose listeners were never
// registered.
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
