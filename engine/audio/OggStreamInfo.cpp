/*
 * Reads an Ogg file's start for the format and its end for the length, leaving the audio between
 * them unread. The first page gives the stream's serial number, channels and rate; a backward scan
 * of the tail then finds the last page of that stream with a position. For Opus, the samples to be
 * skipped at the start are taken off that position.
 */
#include "engine/audio/OggStreamInfo.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The fixed part of a page header; a table with one byte per segment follows it.
constexpr size_t PageHeaderSize = 27;
// The last page of a stream is at most 65307 bytes long: a tail this size holds its start.
constexpr size_t TailSize = 65536 + PageHeaderSize;

uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t Read64(const uint8_t* p) { return uint64_t(Read32(p)) | uint64_t(Read32(p + 4)) << 32; }

// The length is tested first, so the header's fields can be read once this returns true. The byte
// after the pattern is the format version, 0.
bool IsPage(const uint8_t* p, size_t available) {
    return available >= PageHeaderSize && std::memcmp(p, "OggS", 4) == 0 && p[4] == 0;
}

}  // namespace

std::optional<OggStreamInfo> OggStreamInfo::Read(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0);
    std::vector<uint8_t> head(size_t(std::min<std::streamoff>(size, 4096)));
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    if (!in || !IsPage(head.data(), head.size())) {
        error = "not an Ogg file";
        return std::nullopt;
    }
    uint32_t serial = Read32(&head[14]);
    size_t segments = head[26];
    // The first packet starts behind the segment table: with one segment, at byte 27 + 1 = 28.
    size_t packet = PageHeaderSize + segments;
    // 19 bytes cover every read from the packet below, the farthest being byte 15.
    if (packet + 19 > head.size()) {
        error = "its first page is cut short";
        return std::nullopt;
    }
    OggStreamInfo info;
    const uint8_t* id = &head[packet];
    int64_t preSkip = 0;
    if (id[0] == 1 && std::memcmp(id + 1, "vorbis", 6) == 0) {
        info.channels = id[11];
        info.frequency = int(Read32(id + 12));
    } else if (std::memcmp(id, "OpusHead", 8) == 0) {
        info.channels = id[9];
        // Opus positions include these leading samples: position 480312 with 312 to skip leaves
        // 480000, which is 10 s.
        preSkip = int64_t(id[10]) | int64_t(id[11]) << 8;
        // Opus positions count at 48 kHz whatever the rate of the source was.
        info.frequency = 48000;
    } else {
        error = "an Ogg stream that is neither Vorbis nor Opus";
        return std::nullopt;
    }
    if (info.channels <= 0 || info.frequency <= 0) {
        error = "its Vorbis header has no channels or rate";
        return std::nullopt;
    }

    std::streamoff tailStart = std::max<std::streamoff>(0, size - std::streamoff(TailSize));
    std::vector<uint8_t> tail(size_t(size - tailStart));
    in.seekg(tailStart);
    in.read(reinterpret_cast<char*>(tail.data()), std::streamsize(tail.size()));
    if (!in) {
        error = "cannot be read to its end";
        return std::nullopt;
    }
    // The last page of this stream with a position: scan back for its capture pattern.
    for (size_t i = tail.size() >= PageHeaderSize ? tail.size() - PageHeaderSize + 1 : 0; i-- > 0;) {
        // The scan begins at the last place a whole header fits: in a tail of 100 bytes, at 73.
        const uint8_t* p = &tail[i];
        // Pages of other streams in the same file count their own positions, so the serial number
        // must match.
        if (!IsPage(p, tail.size() - i) || Read32(p + 14) != serial) continue;
        uint64_t granule = Read64(p + 6);
        // All bits set means that no packet ends on this page, so it has no position.
        if (granule == ~uint64_t(0)) continue;
        info.samples = std::max<int64_t>(0, int64_t(granule) - preSkip);
        return info;
    }
    error = "no page with a play position";
    return std::nullopt;
}
