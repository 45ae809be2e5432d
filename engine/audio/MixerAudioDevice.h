#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

// The sound device through SDL_mixer: one mixer channel per playing voice, clips decoded
// whole (WAV and OGG) into the device's format, other pitches played from resampled copies
// that each clip keeps once made. Only one can be open at a time.
class MixerAudioDevice : public AudioDevice {
public:
    // The opened device, or nullptr (logged) when there is no sound device to open.
    static std::unique_ptr<AudioDevice> Open();
    ~MixerAudioDevice() override;

    bool IsSilent() const override { return false; }
    // Sample frames per second the device plays.
    int frequency() const { return deviceFrequency; }

protected:
    std::shared_ptr<AudioClip> Decode(const std::string& file, const std::string& name) override;
    void StartOutput(AudioVoice& v) override;
    void StopOutput(AudioVoice& v) override;
    void PauseOutput(AudioVoice& v) override;
    void ResumeOutput(AudioVoice& v) override;
    void RestartOutput(AudioVoice& v) override;
    void SetOutputVolume(AudioVoice& v, float volume) override;
    bool AdvanceOutput(AudioVoice& v, bool clipOver) override;

private:
    struct Channel {
        AudioVoice* voice = nullptr;
        // What it plays: the clip's chunk for the voice's pitch, or a chunk that starts part-way
        // into it (owned here) after a seek.
        Mix_Chunk* chunk = nullptr;
        Mix_Chunk* partial = nullptr;
        std::shared_ptr<AudioClip> clip;
        // The voice loops: once a part-way chunk is over, the whole one plays on in a loop.
        bool looping = false;
    };

    MixerAudioDevice(int frequency, int channels, int frameBytes, bool sixteenBit);
    int TakeChannel(AudioVoice& v);
    void FreeChannel(int index);
    void Play(AudioVoice& v, int index);

    int deviceFrequency;
    int deviceChannels;
    int frameBytes;
    bool sixteenBit;
    std::vector<Channel> channels;
};
