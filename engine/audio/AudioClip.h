#pragma once
#include <cstdint>
#include <string>

// A loaded sound: its name (the resource name without folder or extension), the file it came
// from and its length. Each audio device makes its own kind, holding what it plays.
class AudioClip {
public:
    AudioClip(std::string name, std::string file, int frequency, int channels, int64_t samples);
    virtual ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return clipName; }
    const std::string& file() const { return filePath; }
    // Sample frames per second and channels of the samples as held (the sound device's when it
    // converted them).
    int frequency() const { return sampleRate; }
    int channels() const { return channelCount; }
    // Sample frames in one channel.
    int64_t samples() const { return frameCount; }
    // Seconds.
    float length() const { return float(lengthSeconds()); }
    double lengthSeconds() const { return sampleRate > 0 ? double(frameCount) / sampleRate : 0.0; }

private:
    std::string clipName;
    std::string filePath;
    int sampleRate;
    int channelCount;
    int64_t frameCount;
};
