// The level audio manager in a window with the sound device (SDL's dummy driver, so nothing needs
// a sound card): the playlist plays, the voices come from the player's language, the volumes are
// the player's, and nothing logs an error.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/EngineDefine.h"
#include "engine/SettingsStore.h"
#include "support/GameProcess.h"

namespace {

nlohmann::json FieldsOf(const nlohmann::json& dump, const std::string& name) {
    for (const auto& object : dump["objects"])
        if (object["name"] == name) return object.value("fields", nlohmann::json::object());
    return nullptr;
}

}  // namespace

TEST(AudioWindow, TheLevelPlaysItsMusicAndTheGermanVoicesInAWindow) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    {
        SettingsStore profile(dir / "profile" / "settings.db");
        profile.SetString(DataManagerDefine::STR_LANGUAGE_SELECTED, "German");
        ASSERT_TRUE(profile.Save());
    }
    // Sound through SDL's mixer without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dump = (dir / "audio.json").string();
    // On the fixed frame clock: 8 s are 480 drawn frames however busy the machine is.
    GameRun run = RunGame("--scene LevelAudioCheck --fixed-clock --seconds 8 --profile " + (dir / "profile").string() +
                              " --dump " + dump,
                          TD_DEVELOPER_BINARY);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("sound device open"), std::string::npos) << run.output;
    nlohmann::json state = ReadJsonFile(dump);

    nlohmann::json audio = FieldsOf(state, "EngineAudio");
    ASSERT_TRUE(audio.is_object());
    EXPECT_EQ(audio["status"], 3);
    EXPECT_EQ(audio["LangSelected"], "German");
    EXPECT_EQ(audio["musicPlaying"], true);
    EXPECT_EQ(audio["musicTrack"], audio["TrackList"][0].get<std::string>().substr(6)) << "the first of its order";
    EXPECT_EQ(audio["voices"]["VOICE_SALE"], "voice/German/VOICE_SALE");

    nlohmann::json check = FieldsOf(state, "AudioCheck");
    ASSERT_GE(check["voicesPlayed"].size(), 1u);
    EXPECT_EQ(check["voicesPlayed"][0], "German/VOICE_NEXT_WAVE");
    for (const auto& voice : check["voicesPlayed"])
        EXPECT_EQ(voice.get<std::string>().rfind("German/VOICE_", 0), 0u) << voice;
    EXPECT_GE(check["settingsSounds"].get<int>(), 1);
    EXPECT_EQ(FieldsOf(state, "SoundFx")["audioClip"], "SOUND_SHOW_SETTINGS");

    nlohmann::json dm = FieldsOf(state, "DataManager");
    EXPECT_NEAR(dm["musicVolumeDecibels"].get<double>(), 20 * std::log10(0.6), 1e-3);
    EXPECT_NEAR(dm["soundVolumeDecibels"].get<double>(), 20 * std::log10(0.8), 1e-3);
}
