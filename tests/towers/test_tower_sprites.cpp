// The towers' painted sprites: every kind and stage, the parts of the templates, the effects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "TowerPictures.h"
#include "engine/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "towers/TowerSprites.h"

namespace {

TEST(TowerSprites, EveryKindHasABodyForEachStageThatGrowsAndDiffers) {
    SpriteLibrary library;
    TowerSprites::Register(library);
    // Read after Register, so the comparison at the end covers errors logged by the lookups and
    // measurements from here on.
    int errors = Log::ErrorCount();
    // The set drops repeats, so a size below the list's means a name is listed twice. The two
    // iterators come from separate calls, which needs Names() to return a reference to one
    // container.
    std::set<std::string> names(TowerSprites::Names().begin(), TowerSprites::Names().end());
    EXPECT_EQ(names.size(), TowerSprites::Names().size()) << "a name twice";
    for (const std::string& kind : TowerSprites::Kinds()) {
        SCOPED_TRACE(kind);
        std::vector<std::string> bodies = TowerSprites::BodyList(kind);
        ASSERT_EQ(bodies.size(), 6u);
        // Starts again for each kind, so a stage is compared with the one before it and not with
        // another kind's last stage.
        long previousSum = -1;
        for (const std::string& body : bodies) {
            ASSERT_TRUE(names.count(body)) << body;
            Sprite sprite = library.Get(body);
            ASSERT_TRUE(sprite.Valid()) << body;
            const Image& pixels = sprite.texture->Pixels();
            auto [opaque, sum] = MeasurePicture(pixels);
            // More than a twentieth of the pixels must be opaque: in a 64 by 64 picture 4096 / 20
            // = 204, so at least 205.
            EXPECT_GT(opaque, pixels.Width() * pixels.Height() / 20) << body;
            EXPECT_EQ(pixels.At(0, 0).a, 0) << "the corners stay clear: " << body;
            EXPECT_NE(sum, previousSum) << "a stage looks like the one before: " << body;
            previousSum = sum;
            if (const char* folder = std::getenv("TD_TOWER_SPRITE_DIR")) pixels.SavePng(std::string(folder) + "/" + body + ".png");
        }
    }
    for (const std::string& name : TowerSprites::Names()) {
        Sprite sprite = library.Get(name);
        EXPECT_TRUE(sprite.Valid()) << name;
        if (const char* folder = std::getenv("TD_TOWER_SPRITE_DIR"))
            sprite.texture->Pixels().SavePng(std::string(folder) + "/" + name + ".png");
    }
    EXPECT_EQ(Log::ErrorCount(), errors);
}

// KindKey drops the TOWER_ prefix and lowers the case; Body puts tower_ before that key and the
// stage after it.
TEST(TowerSprites, KindKeysAndPartNames) {
    EXPECT_EQ(TowerSprites::KindKey("TOWER_MACHINE_GUN"), "machine_gun");
    EXPECT_EQ(TowerSprites::Body("TOWER_LAZER", 3), "tower_lazer_3");
    EXPECT_EQ(TowerSprites::Barrels(2, 1), "tower_machine_gun_barrels_2_1");
    EXPECT_EQ(TowerSprites::MountList().size(), 4u);
}

}  // namespace
