/*
 * Builds small Ogg files page by page in a temporary folder and checks the rate, channels and
 * length that OggStreamInfo::Read finds in them. The first page gives the format, and the play
 * position of the stream's last positioned page gives the length, so no audio is decoded. Refused
 * files give no value and a reason in the error string.
 */
#include "engine/audio/OggStreamInfo.h"
#include "engine/AudioFixtures.h"

#include <gtest/gtest.h>

TEST(OggStreamInfo, VorbisLengthFromTheLastPage) {
    TempFolder folder;
    struct Case { int64_t frames; int frequency; int channels; };
    // A length of 0 is a valid result and not an error.
    for (const Case& c : {Case{66150, 44100, 2}, Case{22050, 22050, 1}, Case{0, 48000, 2}}) {
        SCOPED_TRACE(c.frames);
        WriteBytes(folder / "a.ogg", OggVorbisHeaders(c.frames, c.frequency, c.channels));
        std::string error;
        std::optional<OggStreamInfo> info = OggStreamInfo::Read(folder / "a.ogg", error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->samples, c.frames);
        EXPECT_EQ(info->frequency, c.frequency);
        EXPECT_EQ(info->channels, c.channels);
    }
}

TEST(OggStreamInfo, FindsTheLastPageBehindALongStream) {
    // Pages of another stream and data pages after the last positioned one are passed over.
    TempFolder folder;
    std::vector<uint8_t> bytes = OggVorbisHeaders(1000, 1000, 1);
    // Positions run from 1000 to 1000 + 399 = 1399, the length expected below.
    for (uint32_t i = 0; i < 400; ++i) PutOggPage(bytes, 0, 1000 + i, 0x1234, 3 + i, std::vector<uint8_t>(250, 7));
    // Has another serial number, so its much larger position must not be taken.
    PutOggPage(bytes, 0, 999999, 0x9999, 0, std::vector<uint8_t>(50, 1));
    // A position with all bits set means that no packet ends on this page, so it says nothing
    // about the length even though the page is flagged as the last.
    PutOggPage(bytes, 4, ~uint64_t(0), 0x1234, 500, std::vector<uint8_t>(50, 1));
    ASSERT_GT(bytes.size(), 70000u);
    WriteBytes(folder / "long.ogg", bytes);
    std::string error;
    std::optional<OggStreamInfo> info = OggStreamInfo::Read(folder / "long.ogg", error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->samples, 1399);
}

TEST(OggStreamInfo, OpusCountsAt48kHzLessThePreSkip) {
    TempFolder folder;
    std::vector<uint8_t> head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2};
    PutLE(head, 312, 2);
    // This is only the rate of the source before encoding. Opus positions count at 48 kHz, so
    // 48000 is expected, not 44100.
    PutLE(head, 44100, 4);
    PutLE(head, 0, 3);
    std::vector<uint8_t> bytes;
    PutOggPage(bytes, 2, 0, 7, 0, head);
    // The position includes the 312 samples to skip at the start: 96312 - 312 = 96000, two
    // seconds.
    PutOggPage(bytes, 4, 48000 * 2 + 312, 7, 1, std::vector<uint8_t>(20, 0));
    WriteBytes(folder / "voice.ogg", bytes);
    std::string error;
    std::optional<OggStreamInfo> info = OggStreamInfo::Read(folder / "voice.ogg", error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->frequency, 48000);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->samples, 96000);
}

TEST(OggStreamInfo, RefusesWhatIsNotOggVorbisOrOpus) {
    TempFolder folder;
    std::vector<uint8_t> cut = OggVorbisHeaders(1000, 1000, 1);
    // Ends inside the first packet, which starts at byte 28.
    cut.resize(40);
    std::vector<uint8_t> flac = OggVorbisHeaders(1000, 1000, 1);
    // Byte 28 is the first byte of the first packet, by which the codec is told.
    flac[28] = 'F';
    std::vector<uint8_t> noRate = OggVorbisHeaders(1000, 0, 1);
    std::vector<uint8_t> onlyHeader;
    // The format is readable, but the only page carries no position, so there is no length to
    // report.
    PutOggPage(onlyHeader, 2, ~uint64_t(0), 1, 0, std::vector<uint8_t>{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 1,
                                                                    0x44, 0xac, 0, 0, 0, 0, 0});
    struct Case { const char* name; std::vector<uint8_t> bytes; const char* error; };
    for (const Case& c : {Case{"text.ogg", {'a', 'b', 'c'}, "not an Ogg file"}, Case{"cut.ogg", cut, "cut short"},
                          Case{"flac.ogg", flac, "neither Vorbis nor Opus"}, Case{"norate.ogg", noRate, "no channels or rate"},
                          Case{"header.ogg", onlyHeader, "no page with a play position"}}) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / c.name, c.bytes);
        std::string error;
        EXPECT_FALSE(OggStreamInfo::Read(folder / c.name, error));
        // Looks for a part of the message, so the wording around it may change.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(OggStreamInfo::Read(folder / "missing.ogg", error));
    EXPECT_EQ(error, "cannot be opened");
}
