/*
 * Converts between sound buffers and 16-bit PCM WAV bytes. Writing builds the whole file in
 * memory, header first, and saves it in one go. Reading loads the whole file and walks its chunks
 * until it meets the sound data, which must come after the format chunk. Both directions share
 * little-endian helpers and report failure through an optional error string.
 */
#include "devtools/soundgen/WavFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Lowest byte first, as WAV requires: 0x0102 in 2 bytes becomes 02 01.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Does no bounds check; callers must make sure that `at + bytes` lies within the data.
uint32_t Get(const std::vector<uint8_t>& in, std::size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint32_t(in[at + i]) << (8 * i);
    return value;
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

bool WavFile::Write(const std::string& path, const SoundBuffer& sound, std::string* error) {
    // WAV sizes are 32-bit, so the samples must take less than 4 GiB.
    const uint32_t dataBytes = uint32_t(sound.Length() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after these first 8 bytes: 100 samples give 200 data bytes, 236 here and a
    // file of 244.
    Put(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(bytes, 16, 4);
    Put(bytes, 1, 2);  // PCM
    Put(bytes, 1, 2);  // mono
    Put(bytes, uint32_t(sound.SampleRate()), 4);
    Put(bytes, uint32_t(sound.SampleRate()) * 2, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put(bytes, dataBytes, 4);
    for (float s : sound.Samples()) {
        long v = std::lround(double(s) * 32767.0);
        if (v > 32767) v = 32767;
        if (v < -32768) v = -32768;
        // The cast through 16 bits keeps the two's complement pattern, so -1 is stored as FF FF.
        Put(bytes, uint32_t(uint16_t(int16_t(v))), 2);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // Tested after close, so a failed final flush counts as well.
    if (!out) {
        SetError(error, "cannot write \"" + path + "\"");
        return false;
    }
    return true;
}

std::optional<SoundBuffer> WavFile::Read(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open \"" + path + "\"");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        SetError(error, "\"" + path + "\" is not a WAV file");
        return std::nullopt;
    }
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = Get(bytes, at + 4, 4);
        std::size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            format = int(Get(bytes, body, 2));
            channels = int(Get(bytes, body + 2, 2));
            rate = int(Get(bytes, body + 4, 4));
            bits = int(Get(bytes, body + 14, 2));
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // Also rejects data that arrives before any format chunk, since `format` is then still
            // 0.
            if (format != 1 || bits != 16 || channels < 1 || rate <= 0) {
                SetError(error, "\"" + path + "\" is not 16-bit PCM");
                return std::nullopt;
            }
            // A writer that streams may leave the size unset: take what the file holds.
            std::size_t available = bytes.size() - body;
            std::size_t dataBytes = std::min<std::size_t>(size, available);
            // An incomplete last frame is dropped: 10 bytes of stereo hold 2 frames, with 2 bytes
            // left over.
            std::size_t frames = dataBytes / (2 * std::size_t(channels));
            SoundBuffer sound(rate, frames);
            for (std::size_t f = 0; f < frames; ++f) {
                double sum = 0.0;
                for (int c = 0; c < channels; ++c) {
                    // Going through int16_t restores the sign; dividing by 32768 maps samples into
                    // [-1, 1).
                    sum += int16_t(uint16_t(Get(bytes, body + (f * channels + c) * 2, 2))) / 32768.0;
                }
                sound[f] = float(sum / channels);
            }
            return sound;
        }
        // Chunks are padded to an even length: a body of 5 bytes is followed by one pad byte.
        at = body + size + (size & 1);
    }
    SetError(error, "\"" + path + "\" has no sound data");
    return std::nullopt;
}
