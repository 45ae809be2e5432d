// The level's options panel in the game binary, headless and in a window: its music and sound
// sliders set the mixer's volumes at once, and the next run of the same profile starts with them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "support/GameProcess.h"

namespace {

// The script has to leave the music slider near 0.25 and the sound slider near 0.5, the values
// SlideAndRunAgain expects; change them together.
const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level01-volume-sliders.jsonl";

nlohmann::json FieldsOf(const nlohmann::json& dump, const std::string& name) {
    for (const auto& object : dump["objects"])
        if (object["name"] == name) return object.value("fields", nlohmann::json::object());
    return nullptr;
}

// The volumes the data manager holds and gave the mixer, and the sliders' values.
struct Volumes {
    // Run fills these by position, so its return list must keep this order.
    double music, sound, musicDecibels, soundDecibels, musicSlider, soundSlider;
};

// Runs the game once on the given profile and reads the result from its dump. Both modes draw the
// same 110 frames; in a window the fixed clock keeps the script in step with them.
Volumes Run(bool window, const std::string& profile, const std::string& dump, bool withScript) {
    std::string args = std::string(window ? "--fixed-clock " : "--headless ") + "--scene \"Level 01\" --frames 110 --profile \"" +
                       profile + "\" --dump \"" + dump + "\"";
    if (withScript) args += " --input \"" + kScript + "\"";
    GameRun run = RunGame(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json state = ReadJsonFile(dump);
    nlohmann::json dm = FieldsOf(state, "DataManager");
    nlohmann::json music = FieldsOf(state, "SliderMusic");
    nlohmann::json sound = FieldsOf(state, "SliderSound");
    if (!dm.is_object() || !music.is_object() || !sound.is_object()) {
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and all volumes come back as zero.
        ADD_FAILURE() << "no data manager or sliders in the dump: " << run.output;
        return {};
    }
    return {dm["MusicVolume"].get<double>(),         dm["SoundVolume"].get<double>(),
            dm["musicVolumeDecibels"].get<double>(), dm["soundVolumeDecibels"].get<double>(),
            music["value"].get<double>(),            sound["value"].get<double>()};
}

// Three runs share one profile: the first shows the starting values, the second moves the sliders,
// the third has no script and so can get the moved values only from the profile.
void SlideAndRunAgain(bool window) {
    TempDir dir;
    const std::string profile = (dir / "profile").string();
    const Volumes first = Run(window, profile, (dir / "first.json").string(), false);
    EXPECT_EQ(first.musicSlider, first.music) << "the sliders show the player's volumes";
    EXPECT_EQ(first.soundSlider, first.sound);
    // If the music already started at 0.25, the slide would prove nothing.
    ASSERT_NE(first.music, 0.25);

    const Volumes slid = Run(window, profile, (dir / "slid.json").string(), true);
    // The slider need not land exactly on the target, so the later checks compare with the value
    // it reached, not with 0.25.
    EXPECT_NEAR(slid.music, 0.25, 0.01);
    EXPECT_NEAR(slid.sound, 0.5, 0.01);
    // 0.25 is about -12.04 dB and 0.5 about -6.02 dB.
    EXPECT_NEAR(slid.musicDecibels, 20 * std::log10(slid.music), 1e-3) << "the mixer has it at once";
    EXPECT_NEAR(slid.soundDecibels, 20 * std::log10(slid.sound), 1e-3);

    const Volumes again = Run(window, profile, (dir / "again.json").string(), false);
    EXPECT_EQ(again.music, slid.music) << "kept across runs";
    EXPECT_EQ(again.sound, slid.sound);
    EXPECT_EQ(again.musicSlider, slid.music);
    EXPECT_EQ(again.soundSlider, slid.sound);
    EXPECT_NEAR(again.musicDecibels, slid.musicDecibels, 1e-4);
}

}  // namespace

TEST(VolumeSliders, HeadlessTheSlidersSetTheVolumesAtOnceAndTheNextRunKeepsThem) {
    SlideAndRunAgain(false);
}

TEST(VolumeSliders, InAWindowTheSlidersSetTheVolumesAtOnceAndTheNextRunKeepsThem) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    // The dummy driver lets the windowed run open its sound device on a machine without a sound
    // card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SlideAndRunAgain(true);
}
