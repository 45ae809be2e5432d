#include <gtest/gtest.h>

#include "support/GameProcess.h"


TEST(HeadlessRunner, ListsTheRegisteredScenes) {
    GameRun run = RunGame("--list-scenes");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("EngineDemo\n"), std::string::npos);
}

TEST(HeadlessRunner, RunsFramesAndDumpsTheScene) {
    TempDir dir;
    std::string dump = (dir / "demo.json").string();
    GameRun run = RunGame("--headless --scene EngineDemo --frames 150 --profile " + (dir / "profile").string() + " --dump " +
                          dump);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json state = ReadJsonFile(dump);
    EXPECT_EQ(state["scene"], "EngineDemo");
    EXPECT_EQ(state["frame"], 150);
    EXPECT_EQ(state["fixedSteps"], 125);
    EXPECT_NEAR(state["time"].get<double>(), 2.5, 1e-6);
    bool sawClock = false;
    for (auto& o : state["objects"])
        if (o["name"] == "Clock") {
            sawClock = true;
            EXPECT_EQ(o["fields"]["seconds"], 2);
        }
    EXPECT_TRUE(sawClock);
}

TEST(HeadlessRunner, TheSameRunGivesTheSameDump) {
    TempDir dir;
    std::string a = (dir / "a.json").string(), b = (dir / "b.json").string();
    ASSERT_EQ(RunGame("--headless --seconds 3 --dump " + a).exitCode, 0);
    ASSERT_EQ(RunGame("--headless --seconds 3 --dump " + b).exitCode, 0);
    EXPECT_EQ(ReadJsonFile(a), ReadJsonFile(b));
    EXPECT_EQ(ReadJsonFile(a)["frame"], 180);
}

TEST(HeadlessRunner, RefusesBadArgumentsAndUnknownScenes) {
    struct Case {
        const char* args;
        int exitCode;
        const char* message;
    };
    for (const Case& c : {Case{"--frames ten", 2, "--frames"}, Case{"--bogus", 2, "unknown argument"},
                          Case{"--scene", 2, "needs a value"},
                          Case{"--seed 1.5", 2, "--seed takes a whole number"}, Case{"--seed", 2, "needs a value"},
                          Case{"--headless --frames 1 --scene NoSuchScene", 1, "no scene named"}}) {
        SCOPED_TRACE(c.args);
        GameRun run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}
