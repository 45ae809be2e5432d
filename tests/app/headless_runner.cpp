#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Paths.h"
#include "support/GameProcess.h"


// The game lists the player's scenes, one a line: the levels and the scenes their exits lead to,
// never the developer scenes, which only the developer program has beside them.
TEST(HeadlessRunner, ListsTheGamesScenesAndTheDeveloperProgramAlsoItsOwn) {
    GameRun game = RunGame("--list-scenes");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    GameRun developer = RunGame("--list-scenes", TD_DEVELOPER_BINARY);
    ASSERT_EQ(developer.exitCode, 0) << developer.output;
    for (const char* scene : {"Level 01\n", "Level 04\n", "RateScene\n"}) {
        SCOPED_TRACE(scene);
        EXPECT_NE(game.output.find(scene), std::string::npos) << game.output;
        EXPECT_NE(developer.output.find(scene), std::string::npos) << developer.output;
    }
    for (const char* scene : {"EngineDemo\n", "LevelAudioCheck\n"}) {
        SCOPED_TRACE(scene);
        EXPECT_EQ(game.output.find(scene), std::string::npos) << game.output;
        EXPECT_NE(developer.output.find(scene), std::string::npos) << developer.output;
    }
}

// The level scenes are the level folders of the data the run is given: a folder only that data
// holds is a scene, one it lacks is none.
TEST(HeadlessRunner, TheLevelScenesAreTheLevelFoldersOfTheDataGiven) {
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::copy(Paths::DataDir(), data, std::filesystem::copy_options::recursive);
    std::filesystem::copy(data / "levels" / "Level 01", data / "levels" / "Level 02");
    std::filesystem::remove_all(data / "levels" / "Level 04");
    const std::string withData = " --data \"" + data.string() + "\"";

    GameRun list = RunGame("--list-scenes" + withData);
    ASSERT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find("Level 02\n"), std::string::npos) << list.output;
    EXPECT_EQ(list.output.find("Level 04\n"), std::string::npos) << list.output;

    const std::string dump = (dir / "dump.json").string();
    GameRun run = RunGame("--headless --scene \"Level 02\" --frames 30 --profile \"" + (dir / "profile").string() +
                          "\" --dump \"" + dump + "\"" + withData);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadJsonFile(dump)["scene"], "Level 02");
    EXPECT_NE(RunGame("--headless --scene \"Level 04\" --frames 30 --profile \"" + (dir / "profile").string() + "\"" +
                      withData).exitCode,
              0);
}

// Without --scene both programs start where a player starts.
TEST(HeadlessRunner, WithoutASceneTheRunStartsAtTheSplash) {
    for (const char* binary : {TD_BINARY, TD_DEVELOPER_BINARY}) {
        SCOPED_TRACE(binary);
        TempDir dir;
        std::string dump = (dir / "start.json").string();
        GameRun run = RunGame("--headless --frames 3 --profile " + (dir / "profile").string() + " --dump " + dump, binary);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadJsonFile(dump)["scene"], "SplashScene");
    }
}

TEST(HeadlessRunner, RunsFramesAndDumpsTheScene) {
    TempDir dir;
    std::string dump = (dir / "demo.json").string();
    GameRun run = RunGame("--headless --scene EngineDemo --frames 150 --profile " + (dir / "profile").string() + " --dump " +
                              dump,
                          TD_DEVELOPER_BINARY);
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
    ASSERT_EQ(RunGame("--headless --scene EngineDemo --seconds 3 --dump " + a, TD_DEVELOPER_BINARY).exitCode, 0);
    ASSERT_EQ(RunGame("--headless --scene EngineDemo --seconds 3 --dump " + b, TD_DEVELOPER_BINARY).exitCode, 0);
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

// A headless run without a limit goes on until it is stopped; Ctrl+C ends it after its frame,
// with its dump written and status 0.
TEST(HeadlessRunner, CtrlCEndsARunWithoutALimitAndItsDumpIsWritten) {
    TempDir dir;
    const std::string dump = (dir / "stopped.json").string(), log = (dir / "profile" / "towerdefence.log").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Its output goes to the log file in the profile; the terminal stays quiet.
        freopen("/dev/null", "w", stderr);
        execl(TD_BINARY, TD_BINARY, "--headless", "--profile", (dir / "profile").c_str(), "--dump", dump.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Stopped once it plays: the level's services answer within its first frames.
    bool playing = false;
    for (int i = 0; i < 6000 && !playing; ++i) {
        std::ifstream in(log);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        playing = text.find("cloud copy of the player document") != std::string::npos;
        if (!playing) usleep(10000);
    }
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(playing) << "the run never got to its frames";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    nlohmann::json state = ReadJsonFile(dump);
    // The run starts at the splash, which leads on to the menu after its five seconds.
    const std::string scene = state["scene"];
    EXPECT_TRUE(scene == "SplashScene" || scene == "MenuScene") << scene;
    EXPECT_GT(state["frame"].get<int>(), 0);
    std::ifstream in(log);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("stopped at frame " + std::to_string(state["frame"].get<int>())), std::string::npos) << text;
}
