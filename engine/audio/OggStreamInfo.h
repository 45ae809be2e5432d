#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the headers of an Ogg Vorbis or Ogg Opus file tell without decoding it: channels,
// sample rate and the number of sample frames (from the last page's granule position).
struct OggStreamInfo {
    int channels = 0;
    int frequency = 0;
    int64_t samples = 0;

    // Empty when the file cannot be read or is not Ogg Vorbis or Opus; `error` then says why.
    static std::optional<OggStreamInfo> Read(const std::string& file, std::string& error);
};
