/*
 * Turns the play state held by AudioSource components into sound through SDL_mixer. Components
 * register with Know and leave with Forget; Update first advances the clocks of the sources, then,
 * if the device is open, Mirror brings each source's channel into line with its state. The state
 * lives in the sources, so clips with a known length still run and end without a device. Chunk
 * decodes a clip when it is first started, and voices take their channels from a pool that grows
 * on demand.
 */
#include "engine/audio/Audio.h"

#include "core/ListHoles.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace ew {

namespace {
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024; // sample frames per mix: ~23 ms of latency
constexpr int kFirstChannels = 16;

// Maps 0..1 to the mixer's whole-number scale, whose top is 128: 0.5 becomes 64. The negated test
// sends a NaN to silence as well as zero and negative values.
int MixerVolume(float volume, bool heard) {
    if (!heard || !(volume > 0)) return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

float Unit(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; } // a NaN counts as 0
} // namespace

void AudioSystem::SetVolume(AudioGroup group, float volume) {
    // The mask keeps the index at 0 or 1 whatever value the enum carries.
    groupVolume_[static_cast<int>(group) & 1] = Unit(volume);
}

void AudioSystem::SetMasterVolume(float volume) { master_ = Unit(volume); }

// The factors multiply: source 0.5, group 0.8 and master 0.5 give 0.2, which MixerVolume turns
// into 26.
float AudioSystem::Gain(const AudioSource& source) const {
    return Unit(source.volume) * Volume(source.group) * master_;
}

AudioSystem::AudioSystem(World& world) : world_(world) {}

AudioSystem::~AudioSystem() { CloseDevice(); }

// One attempt is made and its outcome remembered, so a machine without sound logs one warning, not
// one per call. CloseDevice clears the memory and allows a new attempt.
bool AudioSystem::OpenDevice() {
    if (tried_) return open_;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warning(std::string("sound: no audio device (") + SDL_GetError() + "); running silently");
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        log::Warning(std::string("sound: the audio device did not open (") + Mix_GetError() +
                     "); running silently");
        // Undoes the successful SDL_InitSubSystem above. CloseDevice will not do it, since open_
        // stays false on this path.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // OGG support is optional: without it OGG clips report a decoding error and stay silent.
    Mix_Init(MIX_INIT_OGG);
    // Zero with an empty pool makes the first TakeChannel allocate the channels and hand them out
    // from number 0.
    channelCount_ = 0;
    freeChannels_.clear();
    open_ = true;
    return true;
}

// The order matters: playback halts before the chunks it reads are released, and the chunks are
// released before the mixer closes.
void AudioSystem::CloseDevice() {
    if (!open_) {
        tried_ = false;
        return;
    }
    Mix_HaltChannel(-1);
    voices_.clear();
    freeChannels_.clear();
    channelCount_ = 0;
    // Chunks go while the device is still open.
    for (const auto& weak : decoded_)
        if (auto clip = weak.lock()) clip->chunk.reset();
    decoded_.clear();
    // Clips that could not be decoded get another try once a device is opened again.
    failed_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    tried_ = false;
}

void AudioSystem::Update(Scene&, float dt) {
    // Without an active listener the volumes become 0 but nothing stops, so sounds are at the
    // right place when a listener returns.
    heard_ = std::any_of(listeners_.begin(), listeners_.end(),
                         [](const AudioListener* l) { return l->IsActiveAndEnabled(); });
    // Strictly more than half: with 10 entries, 5 holes are left alone and 6 are closed.
    // CloseListHoles is given serviceIndex_ because Forget finds a source's slot by it.
    if (sourceHoles_ * 2 > sources_.size()) {
        // Closing the holes renumbers the sources behind them, so it waits until they are half the list.
        CloseListHoles(sources_, &AudioSource::serviceIndex_);
        sourceHoles_ = 0;
    }
    // The sources lie scattered on the heap, and most are silent: asking ahead hides the wait for
    // each one's state.
    constexpr size_t kAhead = 8;
    for (size_t i = 0, n = sources_.size(); i < n; ++i) {
        if (i + kAhead < n && sources_[i + kAhead]) __builtin_prefetch(sources_[i + kAhead]);
        if (AudioSource* s = sources_[i]) s->Advance(dt);
    }
    // The clocks have moved by now, so sources of known length finish on time in silence too.
    if (!open_) return;
    for (AudioSource* s : sources_)
        if (s) Mirror(*s, heard_);
    // Sources gone without a word (a scene that was not live, a stale handle) lose their voice too.
    for (auto it = voices_.begin(); it != voices_.end();) {
        // The map key may point at a source that no longer exists, so the handle is asked and the
        // key is not dereferenced.
        if (!it->second.source.Get()) {
            Halt(it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

// Compares the source with what its voice last applied and sends the mixer the differences. A
// stopped source gives its channel back; a paused one keeps it so that it can resume.
void AudioSystem::Mirror(AudioSource& s, bool heard) {
    auto it = voices_.find(&s);
    if (it != voices_.end() && it->second.source.Get() != &s) {
        // The address of a destroyed source, reused by a new one.
        Halt(it->second);
        voices_.erase(it);
        it = voices_.end();
    }
    if (!s.IsPlaying() && !s.IsPaused()) {
        if (it != voices_.end()) {
            Halt(it->second);
            voices_.erase(it);
        }
        return;
    }
    int volume = MixerVolume(Gain(s), heard);
    if (it == voices_.end()) it = voices_.emplace(&s, Voice{CompRef<AudioSource>(&s)}).first;
    Voice& v = it->second;
    // The play count tells a fresh Play from a sound that simply goes on, so playing the same clip
    // again restarts it. It is stored before Start, so a clip that fails is not tried again every
    // frame but at the next Play.
    if (v.plays != s.PlayCount()) {
        v.plays = s.PlayCount();
        if (!Start(s, v, volume)) return;
    } else if (v.channel >= 0 && s.IsPlaying() && s.loop && !Mix_Playing(v.channel)) {
        // Looping was switched on after the start: the state loops, so the sound does too.
        Start(s, v, volume);
    }
    // An earlier start failed: the voice stays, silent, until the source is played again or stops.
    if (v.channel < 0) return;
    if (volume != v.volume) {
        Mix_Volume(v.channel, volume);
        v.volume = volume;
    }
    // Start clears v.paused, so a source played and paused before the same Update is started above
    // and paused here.
    if (s.IsPaused() != v.paused) {
        if (s.IsPaused())
            Mix_Pause(v.channel);
        else
            Mix_Resume(v.channel);
        v.paused = s.IsPaused();
    }
}

// Puts the source's current clip on the voice's channel from the beginning. On failure the channel
// returns to the pool and the voice is left without one.
bool AudioSystem::Start(AudioSource& s, Voice& v, int volume) {
    auto* chunk = static_cast<Mix_Chunk*>(Chunk(s.PlayingClip()));
    if (!chunk) {
        Halt(v);
        return false;
    }
    // A voice that already has a channel keeps it and halts the old sound there, with no trip
    // through the pool.
    if (v.channel < 0)
        v.channel = TakeChannel();
    else
        Mix_HaltChannel(v.channel);
    Mix_Volume(v.channel, volume);
    v.volume = volume;
    v.paused = false;
    // A loop count of -1 repeats without end; 0 plays the clip once.
    if (Mix_PlayChannel(v.channel, chunk, s.loop ? -1 : 0) < 0) {
        log::Error("sound: " + s.PlayingClip()->assetPath + " did not start: " + Mix_GetError());
        Halt(v);
        return false;
    }
    return true;
}

// Setting the channel to -1 makes a second call do nothing, so a channel cannot enter the pool
// twice.
void AudioSystem::Halt(Voice& v) {
    if (v.channel < 0) return;
    Mix_HaltChannel(v.channel);
    freeChannels_.push_back(v.channel);
    v.channel = -1;
}

// The channel count starts at 16 and doubles whenever the pool runs dry: 16, 32, 64. New channels
// are pushed from the highest down, so the lowest is taken first.
int AudioSystem::TakeChannel() {
    if (freeChannels_.empty()) {
        int old = channelCount_;
        channelCount_ = std::max(kFirstChannels, old * 2);
        channelCount_ = Mix_AllocateChannels(channelCount_);
        for (int ch = channelCount_ - 1; ch >= old; --ch) freeChannels_.push_back(ch);
    }
    int ch = freeChannels_.back();
    freeChannels_.pop_back();
    return ch;
}

// Returns the clip's decoded samples, decoding on first use, or null. The pointer is borrowed: the
// clip owns the chunk. A failed clip is remembered, so its error is logged once and not at each
// Play.
void* AudioSystem::Chunk(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return nullptr;
    if (clip->chunk) return clip->chunk.get();
    if (std::find(failed_.begin(), failed_.end(), clip.get()) != failed_.end()) return nullptr;
    std::string error;
    auto file = world_.GetContent().Resolve(clip->assetPath, error);
    Mix_Chunk* chunk = file ? Mix_LoadWAV(file->string().c_str()) : nullptr;
    if (!chunk) {
        if (file) error = Mix_GetError();
        log::Error("sound: cannot decode " + clip->assetPath + ": " + error);
        failed_.push_back(clip.get());
        return nullptr;
    }
    clip->chunk = std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
    // The list holds weak references, so it lets CloseDevice find the chunks without keeping
    // unused clips alive.
    decoded_.push_back(clip);
    // The file header does not always tell the length (OGG); the decoded samples do.
    if (!(clip->length > 0)) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
            // The mixer converts chunks to the device's format, so that format gives the byte
            // rate. At 44100 Hz, 2 channels and 16 bits it is 176400 bytes a second, and 352800
            // bytes last 2 seconds.
            int bytes = SDL_AUDIO_BITSIZE(format) / 8;
            if (bytes > 0)
                clip->length = static_cast<float>(chunk->alen) / static_cast<float>(freq * channels * bytes);
        }
    }
    return chunk;
}

// The flag makes repeated activation harmless. The stored index is the source's slot in sources_,
// which Forget clears without a search.
void AudioSystem::Know(AudioSource& source) {
    if (source.knownToService_) return;
    source.knownToService_ = true;
    source.serviceIndex_ = static_cast<uint32_t>(sources_.size());
    sources_.push_back(&source);
}

void AudioSystem::Know(AudioListener& listener) {
    if (listener.knownToService_) return;
    listener.knownToService_ = true;
    listeners_.push_back(&listener);
}

void AudioSystem::Forget(const AudioListener& listener) {
    if (listener.knownToService_) std::erase(listeners_, &listener);
}

// Clearing the slot instead of erasing it keeps the other sources' indexes valid; Update closes
// the holes later. The voice is dropped even for a source that was never registered.
void AudioSystem::Forget(AudioSource& source) {
    if (source.knownToService_) {
        sources_[source.serviceIndex_] = nullptr;
        ++sourceHoles_;
        source.knownToService_ = false;
    }
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    Halt(it->second);
    voices_.erase(it);
}

// Returns -1 both for a source without a voice and for a voice without a channel.
int AudioSystem::ChannelOf(const AudioSource& source) const {
    auto it = voices_.find(&source);
    return it == voices_.end() ? -1 : it->second.channel;
}

} // namespace ew
