#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the chunks of a plain PCM WAV file tell without reading its samples: channels, sample
// rate and the number of whole sample frames in its data chunk.
struct WavStreamInfo {
    int channels = 0;
    int frequency = 0;
    int64_t samples = 0;

    // Empty when the file is not a plain 8, 16 or 32 bit integer PCM or 32 bit float WAV whose
    // data chunk is all there (compressed, 24 bit, extensible or cut short): such a file is left
    // to a full reader.
    static std::optional<WavStreamInfo> Read(const std::string& file);
};
