// The game binary plays Level 01 headless from a script that only calls the first wave.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level01-first-wave.jsonl";

// Returns the first object of that name, or null if there is none. The pointer leads into the
// dump, so the dump must outlive it and stay unchanged. An object without a name counts as having
// an empty one.
const nlohmann::json* Find(const nlohmann::json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

}  // namespace

TEST(Level01Run, TheFirstWaveCallPlaysTheLevelToItsDefeatAndTheRunEndsByItself) {
    TempDir profile;
    auto dumpFile = profile.Path() / "dump.json";
    GameRun run = RunGame("--headless --scene \"Level 01\" --input \"" + kScript + "\" --frames 100000 --dump \"" +
                          dumpFile.string() + "\" --profile \"" + profile.Path().string() + "\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json dump = ReadJsonFile(dumpFile);
    ASSERT_TRUE(dump.is_object()) << run.output;
    // The frame limit is just a backstop: a run that reached it would mean the defeat did not end
    // the game.
    EXPECT_LT(dump["frame"].get<int>(), 100000) << "the run ended with its level, not at the frame limit";

    const nlohmann::json* level = Find(dump, "EngineLevel");
    ASSERT_TRUE(level);
    const nlohmann::json& f = (*level)["fields"];
    // An ASSERT, because the lines below index entries 0 and 1, and a const JSON array does not
    // check its bounds.
    ASSERT_GE(f["wavesStarted"].size(), 2u) << "the first wave by the script's call, the second by itself";
    EXPECT_EQ(f["wavesStarted"][0]["wave"], 1);
    EXPECT_EQ(f["wavesStarted"][1]["wave"], 2);
    EXPECT_GT(f["wavesStarted"][0]["fixedStep"].get<int>(), 60) << "called by the script, not at start";
    EXPECT_TRUE(f["isGameOver"].get<bool>()) << "no tower stops the enemies";
    EXPECT_EQ(f["health"], 0);
    // Matches the zero health above: a start of 20 less 20 spent.
    EXPECT_EQ(f["HealthSpent"], 20) << "one health per soldier that reached the road's end";
    EXPECT_GT(f["CreatedUnitEnemyCount"].get<int>(), 20);
    EXPECT_EQ(f["money"], 80) << "nothing killed, nothing spent";

    // The enemies still on the map stand on the road: near one of its lanes.
    int walking = 0;
    for (const auto& o : dump["objects"]) {
        // The order matters: the fields are looked into only once they are known to exist, since
        // reading a missing key of a const JSON object is undefined. Objects without a path
        // position and inactive ones are passed over.
        if (!o.contains("fields") || !o["fields"].contains("PositionPath") || !o.value("active", false)) continue;
        float t = o["fields"]["PositionPath"].get<float>();
        // The position is a fraction of the lane, so 0.4 counts as walking, while 0 and 1, the
        // lane's two ends, do not.
        if (t <= 0 || t >= 1) continue;
        ++walking;
        EXPECT_EQ(o["fields"]["PathLevelName"], "Road Ground 1");
    }
    EXPECT_GT(walking, 0) << "the second wave's soldiers are still walking their lanes";
    EXPECT_NE(run.output.find("lost at wave 2"), std::string::npos) << run.output;
}

// Stops at frame 1500 and judges single pixels by loose colour limits rather than by a reference
// picture, so small drawing changes do not break it.
TEST(Level01Run, AScreenshotMidWaveShowsTheDisplayOverTheGround) {
    TempDir profile;
    auto shot = profile.Path() / "mid-wave.png";
    GameRun run = RunGame("--headless --scene \"Level 01\" --input \"" + kScript + "\" --frames 1500 --screenshot \"" +
                          shot.string() + "\" --profile \"" + profile.Path().string() + "\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image picture = Image::Load(shot.string());
    // The size comes first because the points below are fixed pixel positions in a 1280 x 720
    // picture.
    ASSERT_EQ(picture.Width(), 1280);
    ASSERT_EQ(picture.Height(), 720);
    struct Case {
        const char* what;
        int x, y;
        bool dark, greenish;
    };
    for (Case c : {Case{"the top bar", 640, 4, true, false}, Case{"the meadow", 900, 420, false, true}}) {
        SCOPED_TRACE(c.what);
        Pixel p = picture.At(c.x, c.y);
        // Each case is checked both ways: the bar must be dark and not green, the meadow green and
        // not dark. A pixel of 60, 110, 50 sums to 220, so it is not dark, and its green is more
        // than 20 above both others, so it is greenish.
        EXPECT_EQ(p.r + p.g + p.b < 150, c.dark);
        EXPECT_EQ(p.g > p.r + 20 && p.g > p.b + 20, c.greenish);
    }
    // The enabled wave button, once the wave is released: a green disc in the lower right.
    Pixel button = picture.At(1208, 680);
    EXPECT_GT(button.g, button.r + 40);
}

TEST(Level01Run, TheSameSeedAndScriptGiveTheSameDumpAndAnotherSeedAnother) {
    TempDir dir;
    // Runs the game for 600 frames and returns its dump. The exit code is checked with EXPECT, as
    // a GoogleTest ASSERT cannot be used in a function that returns a value.
    auto run = [&](const std::string& name, int seed) {
        auto dump = dir.Path() / (name + ".json");
        // Each run in a fresh profile of its own, as a new install: nothing carries over.
        GameRun r = RunGame("--headless --scene \"Level 01\" --seed " + std::to_string(seed) + " --input \"" + kScript +
                            "\" --frames 600 --dump \"" + dump.string() + "\" --profile \"" +
                            (dir.Path() / name).string() + "\"");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return ReadJsonFile(dump);
    };
    nlohmann::json a = run("a", 7), b = run("b", 7), c = run("c", 8);
    ASSERT_TRUE(a.is_object());
    const nlohmann::json* level = Find(a, "EngineLevel");
    ASSERT_TRUE(level);
    // Without this, two runs in which nothing had happened yet would pass as equal.
    ASSERT_FALSE((*level)["fields"]["wavesStarted"].empty()) << "the run reached the first wave's enemies";
    // Whole dumps are compared, so a field that held the run's name or its profile path would
    // break the equality.
    EXPECT_EQ(a, b) << "the clock, the ids and the random draws follow the seed";
    EXPECT_NE(a, c);
    // What differed between runs before: the music's shuffle and the stand-ins' identifiers.
    const nlohmann::json* audioA = Find(a, "EngineAudio");
    const nlohmann::json* audioC = Find(c, "EngineAudio");
    ASSERT_TRUE(audioA && audioC);
    EXPECT_NE((*audioA)["fields"]["TrackList"], (*audioC)["fields"]["TrackList"]);
}
