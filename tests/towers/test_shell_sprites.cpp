// The shells' painted sprites: each is drawn, clear at its corners, and each stage differs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "TowerPictures.h"
#include "engine/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "towers/ShellSprites.h"

namespace {

TEST(ShellSprites, EveryShellIsDrawnClearAtItsCornersAndEachStageDiffers) {
    SpriteLibrary library;
    ShellSprites::Register(library);
    int errors = Log::ErrorCount();
    std::set<std::string> names(ShellSprites::Names().begin(), ShellSprites::Names().end());
    // The set drops repeats, so it is smaller than the list when a name occurs twice.
    EXPECT_EQ(names.size(), ShellSprites::Names().size()) << "a name twice";
    for (const std::vector<std::string>& stages : {ShellSprites::MissileList(), ShellSprites::TornadoList()}) {
        ASSERT_EQ(stages.size(), 6u);
        // Starts afresh for each list, so the first tornado is not compared with the last missile.
        long previous = -1;
        for (const std::string& name : stages) {
            SCOPED_TRACE(name);
            Sprite sprite = library.Get(name);
            ASSERT_TRUE(sprite.Valid());
            long sum = MeasurePicture(sprite.texture->Pixels()).sum;
            // Only neighbours are compared; two stages further apart could share a sum unnoticed.
            EXPECT_NE(sum, previous) << "a stage looks like the one before";
            previous = sum;
        }
    }
    for (const std::string& name : ShellSprites::Names()) {
        SCOPED_TRACE(name);
        Sprite sprite = library.Get(name);
        ASSERT_TRUE(sprite.Valid());
        const Image& pixels = sprite.texture->Pixels();
        // More than a thirtieth of the area has to be covered, by whole-number division: a 64 by
        // 64 picture has 4096 pixels and needs at least 137.
        EXPECT_GT(MeasurePicture(pixels, 100).opaque, pixels.Width() * pixels.Height() / 30);
        EXPECT_EQ(pixels.At(0, 0).a, 0) << "the corners stay clear";
        // Together with the check above this covers two opposite corners; the other two are not
        // looked at.
        EXPECT_EQ(pixels.At(pixels.Width() - 1, pixels.Height() - 1).a, 0);
        // Pictures are written out only when the environment variable names a folder.
        if (const char* folder = std::getenv("TD_SHELL_SPRITE_DIR")) pixels.SavePng(std::string(folder) + "/" + name + ".png");
    }
    EXPECT_EQ(Log::ErrorCount(), errors);
}

}  // namespace
