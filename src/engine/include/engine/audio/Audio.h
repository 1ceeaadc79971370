#pragma once
// Audio system: the optional sound device behind audio sources. Headless (or with no device) the
// sources keep their state and nothing is heard. With a device (SDL_mixer), each frame mirrors every
// source onto a mixer channel: a start for each Play, pause and resume, a halt on Stop or when the
// source goes, the source's gain (its volume times its group's and the master volume), and silence
// on every channel while no listener listens.

#include "engine/audio/AudioComponents.h"
#include "engine/core/Object.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace ew {

class World;
class Scene;
struct AudioClip;

class AudioSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Opens the default sound device (the window and the browser's page call this once at start-up;
    /// tests and headless runs never do). Without a device it logs one warning and returns false,
    /// and the game runs silently; later calls return the first answer.
    bool OpenDevice();
    /// Halts every channel, frees the decoded clips and closes the device (also on destruction).
    void CloseDevice();
    bool HasDevice() const { return open_; }

    /// Once per frame, after the frame ticks: advances every playing source by `dt` seconds of real
    /// time and (with a device) mirrors the sources' state in the mixer.
    void Update(Scene& scene, float dt);
    /// Sources and listeners of the live scene make themselves known when first active, so the
    /// update walks them alone rather than every component of the scene.
    void Know(AudioSource& source);
    void Know(AudioListener& listener);
    /// Halts the source's channel now and drops it (a source calls it as it is destroyed).
    void Forget(AudioSource& source);
    void Forget(const AudioListener& listener);

    /// The volume of a mixer group and the master volume over all groups, 0..1 (held to it; 1 at
    /// first). Heard from the next update on.
    void SetVolume(AudioGroup group, float volume);
    void SetMasterVolume(float volume);
    float Volume(AudioGroup group) const { return groupVolume_[static_cast<int>(group) & 1]; }
    float MasterVolume() const { return master_; }
    /// What `source` sounds at, 0..1: its volume times its group's volume times the master volume.
    float Gain(const AudioSource& source) const;

    /// Whether the last update found a listener listening.
    bool Heard() const { return heard_; }
    /// The mixer channel playing `source`, or -1 (always -1 without a device).
    int ChannelOf(const AudioSource& source) const;

private:
    struct Voice {
        CompRef<AudioSource> source;
        int channel = -1;
        uint32_t plays = 0; // the source's PlayCount when this voice started
        bool paused = false;
        int volume = -1;
    };
    void Mirror(AudioSource& source, bool heard);
    void Halt(Voice& v);
    bool Start(AudioSource& source, Voice& v, int volume);
    void* Chunk(const std::shared_ptr<AudioClip>& clip);
    int TakeChannel();

    World& world_;
    float groupVolume_[2] = {1, 1};
    float master_ = 1;
    bool tried_ = false;
    bool open_ = false;
    bool heard_ = false;
    std::unordered_map<const AudioSource*, Voice> voices_;
    // In the order they first became active. A forgotten source leaves a hole (null) there, closed
    // once holes are half the list: a scene where sources come and go by the dozen each frame would
    // otherwise search the list for each.
    std::vector<AudioSource*> sources_;
    size_t sourceHoles_ = 0;
    std::vector<AudioListener*> listeners_; // likewise
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
    std::vector<std::weak_ptr<AudioClip>> decoded_;
    std::vector<const AudioClip*> failed_;
};

} // namespace ew
