#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/render/Image.h"
#include "support/GameProcess.h"
#include "support/ImageChecks.h"

namespace {

const std::string DemoScript = std::string(TD_TEST_DATA_DIR) + "/input/engine_demo.jsonl";

const nlohmann::json* FindObject(const nlohmann::json& state, const std::string& name) {
    for (const auto& o : state["objects"])
        if (o["name"] == name) return &o;
    return nullptr;
}

// The user-interface control of that name in the dump, or an empty object.
nlohmann::json Control(const nlohmann::json& state, const std::string& name) {
    for (const auto& c : state["ui"])
        if (c["name"] == name) return c;
    return nlohmann::json::object();
}

// Runs the engine demo in the developer program.
GameRun RunDemo(const std::string& args) {
    return RunGame("--scene EngineDemo " + args, TD_DEVELOPER_BINARY);
}

}  // namespace

TEST(HeadlessScene, WritesTheScreenshotOfTheLastFrame) {
    TempDir dir;
    std::string png = (dir / "demo.png").string();
    GameRun run = RunGame("--headless --scene EngineDemo --seconds 1 --screenshot " + png, TD_DEVELOPER_BINARY);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image shot = Image::Load(png);
    ASSERT_EQ(shot.Width(), 1280);
    ASSERT_EQ(shot.Height(), 720);
    EXPECT_GT(DistinctColours(shot), 200u);
    // The sea at the left edge, the island's grass at the top, the dark side panel on the right.
    Pixel sea = shot.At(30, 360), grass = shot.At(560, 60), panel = shot.At(1000, 600);
    EXPECT_GT(sea.b, sea.r + 60);
    EXPECT_GT(grass.g, grass.r + 30);
    EXPECT_GT(grass.g, grass.b + 30);
    EXPECT_LT(std::max({panel.r, panel.g, panel.b}), 80);
}

TEST(HeadlessScene, AScreenshotThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    GameRun run = RunGame("--headless --frames 2 --screenshot " + (dir / "no/such/folder/shot.png").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("shot.png"), std::string::npos) << run.output;
}

TEST(HeadlessScene, InputScriptReplaysToTheSameDumpTwice) {
    TempDir dir;
    std::string a = (dir / "a.json").string(), b = (dir / "b.json").string();
    ASSERT_EQ(RunDemo("--headless --frames 90 --input " + DemoScript + " --dump " + a).exitCode, 0);
    ASSERT_EQ(RunDemo("--headless --frames 90 --input " + DemoScript + " --dump " + b).exitCode, 0);
    nlohmann::json first = ReadJsonFile(a), second = ReadJsonFile(b);
    EXPECT_EQ(first, second);

    // What the script did: two presses on the map (the presses on the panel are the panel's), two
    // on the button, "Hard" chosen, the sound slider dragged down, the list scrolled to its end,
    // space held at the end (the demo paused).
    const nlohmann::json* controls = FindObject(first, "Controls");
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ((*controls)["fields"]["clicks"], 2);
    EXPECT_EQ(Control(first, "Presses")["text"], "Presses: 2");
    EXPECT_EQ(Control(first, "Difficulty")["text"], "Difficulty: Hard");
    EXPECT_EQ(Control(first, "Hard")["isOn"], true);
    EXPECT_EQ(Control(first, "Normal")["isOn"], false);
    EXPECT_EQ(Control(first, "Sound label")["text"], "Sound 24%");
    EXPECT_NEAR(Control(first, "Sound")["value"].get<double>(), 0.24, 0.01);
    EXPECT_NEAR(Control(first, "Scrollbar")["value"].get<double>(), 0, 0.02);
    EXPECT_EQ(first["timeScale"], 0.0);
    EXPECT_NE(first["input"].get<std::string>().find("keys [space]"), std::string::npos) << first["input"];

    // Without the script nothing was pressed.
    std::string c = (dir / "c.json").string();
    ASSERT_EQ(RunDemo("--headless --frames 90 --dump " + c).exitCode, 0);
    nlohmann::json plain = ReadJsonFile(c);
    EXPECT_EQ((*FindObject(plain, "Controls"))["fields"]["clicks"], 0);
    EXPECT_EQ(Control(plain, "Presses")["text"], "Presses: 0");
    EXPECT_EQ(Control(plain, "Normal")["isOn"], true);
    EXPECT_EQ(plain["timeScale"], 1.0);
}

TEST(HeadlessScene, AScriptedClickChangesTheDumpedLabel) {
    TempDir dir;
    std::string before = (dir / "before.json").string(), after = (dir / "after.json").string();
    std::string script = std::string(TD_TEST_DATA_DIR) + "/input/press_button.jsonl";
    ASSERT_EQ(RunDemo("--headless --frames 4 --input " + script + " --dump " + before).exitCode, 0);
    ASSERT_EQ(RunDemo("--headless --frames 12 --input " + script + " --dump " + after).exitCode, 0);
    nlohmann::json early = ReadJsonFile(before), late = ReadJsonFile(after);
    EXPECT_EQ(Control(early, "Presses")["text"], "Presses: 0");
    EXPECT_EQ(Control(late, "Presses")["text"], "Presses: 1");
    EXPECT_EQ(Control(late, "Button")["interactable"], true);
    // The press on the map beside the panel reached the map, not the button.
    EXPECT_EQ((*FindObject(late, "Controls"))["fields"]["clicks"], 1);
}

TEST(HeadlessScene, ScriptedWorldPointsGoThroughTheMainCamera) {
    TempDir dir;
    std::string dump = (dir / "d.json").string();
    ASSERT_EQ(RunDemo("--headless --frames 20 --input " + DemoScript + " --dump " + dump).exitCode, 0);
    nlohmann::json state = ReadJsonFile(dump);
    const nlohmann::json& fields = (*FindObject(state, "Controls"))["fields"];
    EXPECT_EQ(fields["clicks"], 1);
    EXPECT_NEAR(fields["lastClick"][0].get<double>(), -6.0, 1e-3);
    EXPECT_NEAR(fields["lastClick"][1].get<double>(), 2.5, 1e-3);
}

// Without a display no window opens, not even on one of SDL's own drivers, and the run goes on the
// virtual clock: 30 frames are half a second.
TEST(HeadlessScene, WithoutADisplayTheGameFallsBackToHeadless) {
    for (const char* driver : {"", "SDL_VIDEODRIVER=x11 ", "SDL_VIDEODRIVER=offscreen "}) {
        SCOPED_TRACE(driver);
        TempDir dir;
        std::string dump = (dir / "d.json").string();
        GameRun run = RunGameWith("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(driver) +
                                      "XDG_DATA_HOME=" + dir.Path().string(),
                                  "--frames 30 --dump " + dump);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("no display: running headless"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("window: "), std::string::npos) << run.output;
        nlohmann::json state = ReadJsonFile(dump);
        EXPECT_EQ(state["scene"], "SplashScene");
        EXPECT_EQ(state["frame"], 30);
        EXPECT_NEAR(state["unscaledTime"].get<double>(), 0.5, 1e-6);
    }
}

TEST(WindowScene, DrawsTheSceneInARealWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    std::string png = (dir / "window.png").string(), dump = (dir / "d.json").string();
    GameRun run = RunGame("--scene EngineDemo --seconds 0.5 --screenshot " + png + " --dump " + dump, TD_DEVELOPER_BINARY);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("window: "), std::string::npos) << run.output;
    Image shot = Image::Load(png);
    ASSERT_FALSE(shot.Empty());
    EXPECT_GT(DistinctColours(shot), 200u);
    EXPECT_GT(ReadJsonFile(dump)["frame"].get<int>(), 0);
}
