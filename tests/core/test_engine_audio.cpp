// The level audio manager's pieces that need no level: the voice language, the track list and
// its shuffle.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/EngineAudio.h"
#include "engine/Random.h"

// The match is exact: lower-case "german" and "Russian " with a trailing space both fall back to
// English, so neither case nor blanks are adjusted.
TEST(EngineAudioParts, VoicesComeInThreeLanguagesAndEnglishForAnyOther) {
    struct Case {
        const char* selected;
        const char* voice;
    };
    for (const Case& c : {Case{"English", "English"}, Case{"German", "German"}, Case{"Russian", "Russian"},
                          Case{"French", "English"}, Case{"Arab", "English"}, Case{"", "English"},
                          Case{"german", "English"}, Case{"Russian ", "English"}}) {
        SCOPED_TRACE(c.selected);
        EXPECT_EQ(EngineAudio::VoiceLanguage(c.selected), c.voice);
    }
}

TEST(EngineAudioParts, TheTrackListNamesTheSeventeenTracksWithTwoDigits) {
    std::vector<std::string> tracks = EngineAudio::MakeTrackList();
    ASSERT_EQ(tracks.size(), 17u);
    EXPECT_EQ(tracks.front(), "Music/track01");
    // Numbering starts at 1, so index 8 is track 09 and index 9 is track 10, the place where the
    // padding zero ends.
    EXPECT_EQ(tracks[8], "Music/track09");
    EXPECT_EQ(tracks[9], "Music/track10");
    EXPECT_EQ(tracks.back(), "Music/track17");
}

TEST(EngineAudioParts, TheShuffleKeepsEveryTrackAndLeavesTheGamesRandomSequenceAlone) {
    // The shared generator gets a known state that is compared after the shuffle. ShuffleTracks
    // must draw from its own seed only.
    Random::InitState(1234);
    Random::State before = Random::GetState();
    std::vector<std::string> first = EngineAudio::MakeTrackList();
    EngineAudio::ShuffleTracks(first, 0x5eed0001u);
    EXPECT_EQ(Random::GetState(), before) << "other users of the generator see no change";

    // The two-digit names sort in track order, so a sorted shuffle equals the fresh list exactly
    // when no track was lost or doubled.
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, EngineAudio::MakeTrackList()) << "each track once";
    EXPECT_NE(first, EngineAudio::MakeTrackList());

    // The same seed gives the same order; other seeds (other starts) give other orders.
    std::vector<std::string> again = EngineAudio::MakeTrackList();
    EngineAudio::ShuffleTracks(again, 0x5eed0001u);
    EXPECT_EQ(again, first);
    int differing = 0;
    // The seeds are fixed, so the result is the same in every run. Each of the five must give an
    // order other than the first one, including the largest 32-bit seed.
    for (std::uint32_t seed : {1u, 2u, 77u, 0xffffffffu, 123456789u}) {
        std::vector<std::string> other = EngineAudio::MakeTrackList();
        EngineAudio::ShuffleTracks(other, seed);
        differing += other != first ? 1 : 0;
    }
    EXPECT_EQ(differing, 5);
}
