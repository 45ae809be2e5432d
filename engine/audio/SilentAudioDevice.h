#pragma once
#include "engine/audio/AudioDevice.h"

// The audio device of headless runs: no sound, but clips with their true lengths and voices
// that play, loop and end on the frame loop's clock, so runs repeat exactly.
class SilentAudioDevice : public AudioDevice {
public:
    SilentAudioDevice() = default;
    ~SilentAudioDevice() override;

    bool IsSilent() const override { return true; }

protected:
    // Plain PCM WAV and OGG by their headers, other WAV through SDL's reader; no sample is kept.
    std::shared_ptr<AudioClip> Decode(const std::string& file, const std::string& name) override;
};
