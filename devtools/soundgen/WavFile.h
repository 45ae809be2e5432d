#pragma once
#include <optional>
#include <string>

#include "devtools/soundgen/SoundBuffer.h"

// 16-bit PCM WAV files: the generator writes its sounds in this form and reads what the speech
// synthesiser made.
class WavFile {
public:
    // Writes the buffer as mono 16-bit PCM, rounding and clamping each sample; false (with the
    // reason in `error`) when the file cannot be written.
    static bool Write(const std::string& path, const SoundBuffer& sound, std::string* error = nullptr);
    // Reads a 16-bit PCM file (several channels are averaged to one). Nothing, with the reason in
    // `error`, when it is not such a file or is cut short.
    static std::optional<SoundBuffer> Read(const std::string& path, std::string* error = nullptr);
};
