#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"

// Where the game's sound goes: the loaded clips, the mixer, and every voice, which Update
// advances once a frame. Two kinds: the SDL_mixer sound device, and a silent one for headless
// runs that keeps the same play positions and clip ends without making a sound.
class AudioDevice {
public:
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The sound device when `wantSound` and it opens, else (logged) the silent one.
    static std::unique_ptr<AudioDevice> Open(bool wantSound);
    // The device voices use when they are not given one.
    static AudioDevice* Main();
    static void SetMain(AudioDevice* device);

    virtual bool IsSilent() const = 0;

    // The clip at a resource path ("Music/track01", "voice/English/VOICE_SALE"): the first of
    // each folder's path + ".wav", + ".ogg" (or the path as it is when it ends in one of them)
    // that exists. nullptr when there is none (not an error: callers ask for optional clips) or
    // when the file is broken (logged). A clip is loaded once and shared while anyone holds it.
    std::shared_ptr<AudioClip> LoadClip(std::string_view resourcePath, const std::vector<std::string>& folders);
    // The clip in this file; nullptr (logged) when it cannot be read.
    std::shared_ptr<AudioClip> LoadClipFile(const std::string& file);
    // The file LoadClip would read, or empty.
    static std::string FindClipFile(std::string_view resourcePath, const std::vector<std::string>& folders);

    AudioMixer& mixer() { return mixerValue; }

    // Advances every playing voice by `realDelta` seconds (unscaled frame time), ends the ones
    // whose clip is over, wraps the looping ones and applies volume changes.
    void Update(double realDelta);
    // Voices playing now, one-shots included.
    int PlayingVoiceCount() const;

protected:
    AudioDevice() = default;

    // The clip in a file that exists; nullptr (logged) when it is broken.
    virtual std::shared_ptr<AudioClip> Decode(const std::string& file, const std::string& name) = 0;

    // What the backend does when a voice starts (at its position), stops, pauses, resumes, or
    // must restart at its position (a new time, pitch or loop setting).
    virtual void StartOutput(AudioVoice&) {}
    virtual void StopOutput(AudioVoice&) {}
    virtual void PauseOutput(AudioVoice&) {}
    virtual void ResumeOutput(AudioVoice&) {}
    virtual void RestartOutput(AudioVoice& v) { StartOutput(v); }
    virtual void SetOutputVolume(AudioVoice&, float) {}
    // Called for each playing voice after its clock moved: `clipOver` tells whether the clock
    // reached the end of a clip that does not loop. Returns whether the voice is done.
    virtual bool AdvanceOutput(AudioVoice&, bool clipOver) { return clipOver; }

    // Stops and forgets every voice; a backend calls it first in its destructor.
    void DetachAll();

    static int& Slot(AudioVoice& v) { return v.slot; }
    static bool Paused(const AudioVoice& v) { return v.state == AudioVoice::State::Paused; }
    // The clip position in seconds where a voice is (for a loop, within the current pass).
    static double Position(const AudioVoice& v) { return v.Position(); }
    // Seconds the clock has run within the clip, past its end for a clip that is over.
    static double Clock(const AudioVoice& v) { return v.clock; }

private:
    friend class AudioVoice;

    void Register(AudioVoice* v);
    void Release(AudioVoice* v);
    void Finish(AudioVoice& v);
    void ApplyVolume(AudioVoice& v);
    AudioVoice& NewOneShot(AudioVoice& of);
    void ForOneShotsOf(const AudioVoice& of, const std::function<void(AudioVoice&)>& f);

    AudioMixer mixerValue;
    std::vector<AudioVoice*> voices;
    std::vector<std::unique_ptr<AudioVoice>> oneShots;
    std::map<std::string, std::weak_ptr<AudioClip>> clips;
};
