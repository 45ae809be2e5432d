// A picture of every front-end scene, headless and in a real window on the fixed frame clock,
// written to the build's screenshots folder to be looked at; each must show a drawn scene, not
// the black cover of the fades.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Paths.h"
#include "engine/render/Image.h"
#include "support/GameProcess.h"
#include "support/ImageChecks.h"
#include "support/TempDir.h"

namespace {

void Picture(const std::string& scene, bool window) {
    TempDir dir;
    const std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::filesystem::path png = folder / ("scene-" + scene + (window ? "-window" : "") + ".png");
    std::filesystem::remove(png);
    GameRun run = RunGameWith("env -u LC_ALL -u LC_MESSAGES LANG=ru_RU.UTF-8",
                              std::string(window ? "--fixed-clock" : "--headless") + " --seed 2 --scene " + scene +
                                  " --frames 80 --profile \"" + (dir / "p").string() + "\" --screenshot \"" +
                                  png.string() + "\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (window) {
        ASSERT_NE(run.output.find("window: "), std::string::npos) << run.output;
    }
    Image shot = Image::Load(png.string());
    ASSERT_EQ(shot.Width(), 1280);
    EXPECT_GT(DistinctColours(shot), 200u) << "the scene is drawn, the cover is gone";
    Pixel centre = shot.At(640, 360);
    EXPECT_GT(int(centre.r) + centre.g + centre.b, 30) << "not black in the middle";
}

const char* const kScenes[] = {"SplashScene", "LanguageScene", "MenuScene", "LevelScene",
                               "LoadScene",   "RateScene",     "RequestScene"};

}  // namespace

TEST(FrontEndPictures, EverySceneHeadless) {
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        Picture(scene, false);
    }
}

TEST(FrontEndPictures, EverySceneInAWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        Picture(scene, true);
    }
}
