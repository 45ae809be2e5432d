#include "engine/audio/WavStreamInfo.h"
#include "engine/AudioFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Paths.h"

namespace {

// A WAV of `dataBytes` bytes of samples (written only up to `written` when given), with the
// chunks asked for before its data.
std::vector<uint8_t> Wav(int tag, int channels, int frequency, int bits, uint32_t dataBytes,
                         const std::vector<std::vector<uint8_t>>& before = {}, int64_t written = -1) {
    const int blockAlign = channels * bits / 8;
    std::vector<uint8_t> chunks;
    for (const auto& c : before) chunks.insert(chunks.end(), c.begin(), c.end());
    std::vector<uint8_t> w{'R', 'I', 'F', 'F'};
    PutLE(w, 36 + chunks.size() + dataBytes, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(w, 16, 4);
    PutLE(w, uint64_t(tag), 2);
    PutLE(w, uint64_t(channels), 2);
    PutLE(w, uint64_t(frequency), 4);
    PutLE(w, uint64_t(frequency * blockAlign), 4);
    PutLE(w, uint64_t(blockAlign), 2);
    PutLE(w, uint64_t(bits), 2);
    w.insert(w.end(), chunks.begin(), chunks.end());
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    PutLE(w, dataBytes, 4);
    const int64_t n = written < 0 ? int64_t(dataBytes) : written;
    for (int64_t i = 0; i < n; ++i) w.push_back(uint8_t(i * 37));
    return w;
}

std::vector<uint8_t> Chunk(const char* id, size_t length) {
    std::vector<uint8_t> c(id, id + 4);
    PutLE(c, length, 4);
    c.resize(c.size() + length + (length & 1), 'x');
    return c;
}

// The sample frames SDL's own reader finds, or -1 when it refuses the file.
int64_t SdlFrames(const std::string& file, int& frequency, int& channels) {
    SDL_AudioSpec layout;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &layout, &buffer, &bytes)) return -1;
    SDL_FreeWAV(buffer);
    frequency = layout.freq;
    channels = layout.channels;
    const int frameBytes = int(SDL_AUDIO_BITSIZE(layout.format) / 8) * layout.channels;
    return frameBytes > 0 ? int64_t(bytes) / frameBytes : 0;
}

}  // namespace

// Whatever the chunks say is read as SDL's reader reads the whole file.
TEST(WavStreamInfo, PlainPcmLengthsAreTheFullReadersOwn) {
    TempFolder folder;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"16 bit mono", Wav(1, 1, 22050, 16, 44100)},
        {"8 bit stereo", Wav(1, 2, 11025, 8, 9000)},
        {"32 bit integer", Wav(1, 2, 48000, 32, 8000)},
        {"32 bit float", Wav(3, 1, 44100, 32, 4000)},
        {"a list chunk of odd length before the data", Wav(1, 2, 44100, 16, 4000, {Chunk("LIST", 27), Chunk("fact", 4)})},
        {"a part frame at the end", Wav(1, 2, 44100, 16, 4003)},
        {"no samples", Wav(1, 1, 8000, 16, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(folder / "a.wav", c.bytes);
        int frequency = 0, channels = 0;
        const int64_t frames = SdlFrames(folder / "a.wav", frequency, channels);
        ASSERT_GE(frames, 0) << SDL_GetError();
        std::optional<WavStreamInfo> info = WavStreamInfo::Read(folder / "a.wav");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->samples, frames);
        EXPECT_EQ(info->frequency, frequency);
        EXPECT_EQ(info->channels, channels);
    }
}

// What the chunks alone cannot tell for sure is left to the full reader.
TEST(WavStreamInfo, LeavesCompressedUnusualAndCutFilesToTheFullReader) {
    TempFolder folder;
    std::vector<uint8_t> noData = Wav(1, 1, 22050, 16, 100);
    noData.resize(44 - 8);
    const std::vector<uint8_t> cases[] = {
        Wav(1, 1, 22050, 16, 44100, {}, 1000),  // the data chunk cut short
        Wav(1, 2, 44100, 24, 6000),             // 24 bit, widened by the full reader
        Wav(2, 1, 22050, 4, 1000),              // ADPCM
        Wav(0xFFFE, 2, 44100, 16, 4000),        // extensible
        noData,
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '},
    };
    int i = 0;
    for (const auto& bytes : cases) {
        SCOPED_TRACE(i++);
        WriteBytes(folder / "b.wav", bytes);
        EXPECT_FALSE(WavStreamInfo::Read(folder / "b.wav"));
    }
    EXPECT_FALSE(WavStreamInfo::Read(folder / "missing.wav"));
}

// The game's own music and sounds, as the build makes them: every one read by its chunks,
// each as long as the full reader finds it.
TEST(WavStreamInfo, EveryGeneratedSoundIsReadByItsChunksAtItsFullLength) {
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TD_GENERATED_DIR)) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        ++count;
        int frequency = 0, channels = 0;
        const int64_t frames = SdlFrames(entry.path().string(), frequency, channels);
        std::optional<WavStreamInfo> info = WavStreamInfo::Read(entry.path().string());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->samples, frames);
        EXPECT_EQ(info->frequency, frequency);
        EXPECT_EQ(info->channels, channels);
    }
    EXPECT_GT(count, 20);
}
