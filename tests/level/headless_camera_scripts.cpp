// The game binary plays "Level 01" with the camera scripts of tests/data/input: headless, and in a
// real window where there is a display. The state dump tells where the camera went; the
// screenshot must show the map there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/render/Image.h"
#include "support/GameProcess.h"

namespace {

struct CameraState {
    float x = 0, y = 0, size = 0;
};

CameraState ReadCamera(const nlohmann::json& dump) {
    for (const auto& o : dump["objects"])
        if (o["name"] == "CameraControls" && o["fields"].contains("cameraPosition"))
            return {o["fields"]["cameraPosition"][0].get<float>(), o["fields"]["cameraPosition"][1].get<float>(),
                    o["fields"]["cameraSize"].get<float>()};
    ADD_FAILURE() << "no camera in the dump";
    return {};
}

// The centre of the pond of "Level 01" (the mean of its corners in the level's description), and
// where a camera shows it on a 1280 x 720 screen.
constexpr float kPondX = -14.114f, kPondY = -5.2f;
void PondOnScreen(const CameraState& c, float& sx, float& sy) {
    float pixelsPerUnit = 720 / (2 * c.size);
    sx = 640 + (kPondX - c.x) * pixelsPerUnit;
    sy = 360 - (kPondY - c.y) * pixelsPerUnit;
}

// The centre of the water's pixels in a screenshot (the display's blue buttons at the top left
// out), or false when there is none.
bool PondInPicture(const Image& shot, float& sx, float& sy) {
    double sumX = 0, sumY = 0;
    long n = 0;
    for (int y = 70; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            Pixel p = shot.At(x, y);
            if (p.b > p.r + 70 && p.b > p.g + 25) {
                sumX += x;
                sumY += y;
                ++n;
            }
        }
    if (n < 500) return false;
    sx = float(sumX / n);
    sy = float(sumY / n);
    return true;
}

struct Script {
    const char* file;
    // What a player expects of the camera, against the run without input.
    std::function<void(const CameraState& camera, const CameraState& still)> expect;
};

const Script kScripts[] = {
    {"level01-camera-drag.jsonl",
     [](const CameraState& c, const CameraState& still) {
         EXPECT_NEAR(c.x, still.x + 48 * 0.06f * 800 / 1280, 0.05f) << "dragged 48 pixels to the left";
         EXPECT_GT(c.y, still.y + 1) << "dragged down: the camera goes up";
         EXPECT_LT(c.size, still.size);
     }},
    {"level01-camera-pinch.jsonl",
     [](const CameraState& c, const CameraState& still) {
         EXPECT_NEAR(c.size, 10, 0.05f) << "spread: in to the smallest size";
         EXPECT_GT(c.x, still.x + 0.5f) << "about a point right of the centre";
     }},
    {"level01-camera-wheel.jsonl",
     [](const CameraState& c, const CameraState& still) {
         EXPECT_NEAR(c.size, 10, 0.05f);
         EXPECT_LT(c.x, still.x - 1) << "about a point at the upper left";
         EXPECT_GT(c.y, still.y + 0.5f);
     }},
    {"level01-camera-keys.jsonl",
     [](const CameraState& c, const CameraState& still) {
         EXPECT_NEAR(c.x, still.x + 1.5f, 1e-3f) << "three frames of D";
         EXPECT_NEAR(c.y, (23 - 2 * c.size) / 2, 1e-3f) << "Shift and W up to the map's edge";
         EXPECT_LT(c.size, still.size);
     }},
};

struct Outcome {
    CameraState camera;
    Image shot;
};

Outcome Play(const TempDir& dir, const std::string& name, const std::string& script, bool window) {
    std::string dump = (dir / (name + ".json")).string(), png = (dir / (name + ".png")).string();
    // A window runs on the fixed frame clock: the same frames, the same state as headless.
    std::string args = std::string(window ? "--fixed-clock " : "--headless ") + "--scene \"Level 01\" --frames 130 --profile " +
                       (dir / ("profile-" + name)).string() + " --dump " + dump + " --screenshot " + png;
    if (!script.empty()) args += " --input " + std::string(TD_TEST_DATA_DIR) + "/input/" + script;
    GameRun run = RunGame(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    if (window) {
        EXPECT_NE(run.output.find("window: "), std::string::npos) << run.output;
    }
    return {ReadCamera(ReadJsonFile(dump)), Image::Load(png)};
}

void PlayEveryScript(bool window) {
    TempDir dir;
    Outcome still = Play(dir, "still", "", window);
    float stillX = 0, stillY = 0;
    ASSERT_TRUE(PondInPicture(still.shot, stillX, stillY));
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.file);
        Outcome moved = Play(dir, s.file, s.file, window);
        s.expect(moved.camera, still.camera);
        // The picture shows the map where the dump says the camera is, and not where it was.
        float expectX = 0, expectY = 0, seenX = 0, seenY = 0;
        PondOnScreen(moved.camera, expectX, expectY);
        ASSERT_TRUE(PondInPicture(moved.shot, seenX, seenY));
        EXPECT_NEAR(seenX, expectX, 25);
        EXPECT_NEAR(seenY, expectY, 25);
        EXPECT_GT(std::hypot(seenX - stillX, seenY - stillY), 30);
    }
}

}  // namespace

TEST(CameraScripts, HeadlessTheScriptsMoveAndZoomTheCamera) { PlayEveryScript(false); }

TEST(CameraScripts, InARealWindowDragPinchWheelAndKeysMoveTheView) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    PlayEveryScript(true);
}
