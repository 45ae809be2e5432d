#pragma once
// Sound files the audio tests write for themselves into a folder of their own.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("td_audio_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;
};

inline void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(i < 8 ? uint8_t(value >> (8 * i)) : 0);
}

inline void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A PCM WAV of a 440 Hz tone, `frames` sample frames long.
inline void WriteSineWav(const std::string& file, int64_t frames, int frequency = 22050, int channels = 1,
                         int bits = 16) {
    int frameBytes = channels * bits / 8;
    uint64_t dataBytes = uint64_t(frames) * uint64_t(frameBytes);
    std::vector<uint8_t> w;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    PutLE(w, 36 + dataBytes, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(w, 16, 4);
    PutLE(w, 1, 2);
    PutLE(w, uint64_t(channels), 2);
    PutLE(w, uint64_t(frequency), 4);
    PutLE(w, uint64_t(frequency * frameBytes), 4);
    PutLE(w, uint64_t(frameBytes), 2);
    PutLE(w, uint64_t(bits), 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    PutLE(w, dataBytes, 4);
    for (int64_t i = 0; i < frames; ++i) {
        double s = 0.3 * std::sin(2 * 3.14159265358979 * 440 * double(i) / frequency);
        for (int c = 0; c < channels; ++c) {
            if (bits == 16)
                PutLE(w, uint64_t(uint16_t(int16_t(std::lround(s * 32767)))), 2);
            else
                w.push_back(uint8_t(std::lround(128 + s * 127)));
        }
    }
    WriteBytes(file, w);
}

// One Ogg page with a single packet (the checksum is left 0: readers of the headers need none).
inline void PutOggPage(std::vector<uint8_t>& out, int headerType, uint64_t granule, uint32_t serial, uint32_t sequence,
                       const std::vector<uint8_t>& packet) {
    out.insert(out.end(), {'O', 'g', 'g', 'S', 0});
    out.push_back(uint8_t(headerType));
    PutLE(out, granule, 8);
    PutLE(out, serial, 4);
    PutLE(out, sequence, 4);
    PutLE(out, 0, 4);
    out.push_back(1);
    out.push_back(uint8_t(packet.size()));
    out.insert(out.end(), packet.begin(), packet.end());
}

// The container of an Ogg Vorbis stream: its identification header, a filler page and a last
// page whose position says `frames` sample frames. Enough for a reader of lengths; a decoder
// would refuse it.
inline std::vector<uint8_t> OggVorbisHeaders(int64_t frames, int frequency, int channels) {
    std::vector<uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    PutLE(id, 0, 4);
    id.push_back(uint8_t(channels));
    PutLE(id, uint64_t(frequency), 4);
    PutLE(id, 0, 12);
    id.push_back(0xb8);
    id.push_back(1);
    std::vector<uint8_t> out;
    const uint32_t serial = 0x1234;
    PutOggPage(out, 2, 0, serial, 0, id);
    PutOggPage(out, 0, uint64_t(frames / 2), serial, 1, std::vector<uint8_t>(200, 0x55));
    PutOggPage(out, 4, uint64_t(frames), serial, 2, std::vector<uint8_t>(100, 0xaa));
    return out;
}
