// The lightning tower's painted sprites: a coil for every stage, each unlike the one before, and
// the effects, under names no other tower sprite uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "towers/LightningSprites.h"
#include "towers/TowerSprites.h"

namespace {

// One picture's totals. Every blueish pixel is also counted as opaque, so blueish is at most
// opaque.
struct Coverage {
    int opaque = 0;
    int blueish = 0;
    long sum = 0;
};

Coverage Measure(const Image& pixels) {
    Coverage c;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x) {
            const Pixel& p = pixels.At(x, y);
            // The comparison adds 0 or 1. Alpha of exactly 128 does not count.
            c.opaque += p.a > 128;
            // Blue is held against red alone, so cyan counts, while white does not: 255 is not
            // above 255 + 40.
            c.blueish += p.a > 128 && p.b > p.r + 40;
            // Unequal weights make a swap of two channels change the sum. Position has no part in
            // it: the same pixels in another arrangement give the same number.
            c.sum += p.r + 3L * p.g + 7L * p.b + 11L * p.a;
        }
    return c;
}

TEST(LightningSprites, EachStageHasItsOwnCoilThatGrowsAndGlowsBlueInTheMiddle) {
    SpriteLibrary library;
    LightningSprites::Register(library);
    // Taken after registering, so the check at the end covers only errors logged by the lookups
    // and measurements below.
    int errors = Log::ErrorCount();
    std::vector<std::string> coils = LightningSprites::CoilList();
    ASSERT_EQ(coils.size(), 6u);
    Coverage previous;
    for (size_t stage = 0; stage < coils.size(); ++stage) {
        SCOPED_TRACE(coils[stage]);
        Sprite sprite = library.Get(coils[stage]);
        // An ASSERT, because the texture is dereferenced on the next line.
        ASSERT_TRUE(sprite.Valid());
        const Image& pixels = sprite.texture->Pixels();
        Coverage c = Measure(pixels);
        EXPECT_EQ(pixels.At(0, 0).a, 0) << "the corners stay clear";
        EXPECT_GT(c.blueish, 40) << "the discharge ball";
        const Pixel& centre = pixels.At(pixels.Width() / 2, pixels.Height() / 2);
        EXPECT_GT(centre.b, centre.r) << "blue-white in the middle";
        // The first stage has nothing to be compared with; previous still holds zeros then.
        if (stage > 0) {
            EXPECT_NE(c.sum, previous.sum) << "a stage looks like the one before";
            EXPECT_GT(c.opaque, previous.opaque) << "a higher stage's coil is larger";
        }
        previous = c;
        // Without the environment variable no picture is written, so a normal run leaves no files
        // behind.
        if (const char* folder = std::getenv("TD_TOWER_SPRITE_DIR")) pixels.SavePng(std::string(folder) + "/" + coils[stage] + ".png");
    }
    for (const char* effect : {LightningSprites::Glow(), LightningSprites::Flare()}) {
        Sprite sprite = library.Get(effect);
        ASSERT_TRUE(sprite.Valid()) << effect;
        EXPECT_GT(Measure(sprite.texture->Pixels()).blueish, 0) << effect;
    }
    EXPECT_EQ(Log::ErrorCount(), errors);
}

TEST(LightningSprites, TheNamesAreTheirOwn) {
    std::set<std::string> shared(TowerSprites::Names().begin(), TowerSprites::Names().end());
    std::set<std::string> own;
    for (const std::string& name : LightningSprites::Names()) {
        // insert reports false in second when the name is already in the set, which is how a
        // repeat shows.
        EXPECT_TRUE(own.insert(name).second) << name << " twice";
        EXPECT_FALSE(shared.count(name)) << name << " is another tower sprite's";
    }
    EXPECT_EQ(LightningSprites::Coil(3), "tower_lightning_coil_3");
}

}  // namespace
