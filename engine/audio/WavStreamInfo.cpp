/*
 * Walks the chunks of a RIFF file by their headers, checks the format chunk and works out the
 * length from the size of the data chunk. It returns nothing for a file it does not fully
 * understand, without a reason, so that the caller can try another reader.
 */
#include "engine/audio/WavStreamInfo.h"

#include <cstring>
#include <fstream>

namespace {

// Little-endian, whatever the machine's own order: the bytes 0x44 0xAC give 0xAC44 = 44100.
uint32_t Le(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

std::optional<WavStreamInfo> WavStreamInfo::Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const int64_t size = static_cast<int64_t>(in.tellg());
    in.seekg(0);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;

    bool haveFormat = false;
    int channels = 0, bits = 0, blockAlign = 0;
    uint32_t frequency = 0;
    // The first chunk follows the 12 bytes of the RIFF header.
    int64_t at = 12;
    // Chunks one after another, each padded to an even length; the samples follow the format.
    while (at + 8 <= size) {
        unsigned char head[8];
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
        // Kept in 64 bits, so adding a length near 4 GB to the position cannot overflow.
        const int64_t length = Le(head + 4, 4);
        const int64_t body = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            // Only the 16 bytes common to these formats are read; a longer chunk is stepped over
            // by its stated length.
            if (length < 16 || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return std::nullopt;
            const uint32_t tag = Le(fmt, 2);
            channels = static_cast<int>(Le(fmt + 2, 2));
            frequency = Le(fmt + 4, 4);
            blockAlign = static_cast<int>(Le(fmt + 12, 2));
            bits = static_cast<int>(Le(fmt + 14, 2));
            const bool integer = tag == 1 && (bits == 8 || bits == 16 || bits == 32);
            const bool floating = tag == 3 && bits == 32;
            // The block size must match the format: 16-bit stereo needs 2 * 16 / 8 = 4. Together
            // with the channel check this keeps the divisor below above zero, and the rate's limit
            // lets it fit an int.
            if (!(integer || floating) || channels < 1 || frequency < 1 || frequency > 0x7fffffff ||
                blockAlign != channels * bits / 8)
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat || body + length > size) return std::nullopt;
            WavStreamInfo info;
            info.channels = channels;
            info.frequency = static_cast<int>(frequency);
            // A partial frame at the end is dropped: 10 bytes at 4 per frame give 2.
            info.samples = length / blockAlign;
            return info;
        }
        // A chunk at 12 with 5 bytes has its body at 20 and the next chunk at 20 + 5 + 1 = 26.
        at = body + length + (length & 1);
    }
    return std::nullopt;
}
