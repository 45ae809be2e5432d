/*
 * Checks that the sprites painted by code cover the names in the enemy table and that each one is
 * usable. The first test gathers names from the XML table and looks each up in
 * EnemySprites::Names(). The second registers the sprites in a library of its own and examines
 * their pivot, size and pixels.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "engine/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "level/EnemySprites.h"

namespace {

// Every sprite name the game's enemy table uses: images, animation frames and legs.
std::set<std::string> TableSpriteNames() {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(TD_DATA_DIR "/tables/UnitEnemyData.xml"));
    std::set<std::string> names;
    for (pugi::xml_node item : doc.child("unitenemydata").children("item")) {
        for (const char* column : {"image", "imageleg1", "imageleg2"})
            if (pugi::xml_node n = item.child(column)) names.insert(n.text().get());
        // The frame names are separated by white space. An item without this element gives an
        // empty text in pugixml, so the loop adds nothing.
        std::istringstream frames(item.child("animateframe").text().get());
        for (std::string f; frames >> f;) names.insert(f);
    }
    return names;
}

}  // namespace

TEST(EnemySprites, EverySpriteOfTheEnemyTableIsPaintedByCode) {
    std::set<std::string> painted(EnemySprites::Names().begin(), EnemySprites::Names().end());
    std::set<std::string> used = TableSpriteNames();
    // Without this floor a table that yielded no names would let the loop below pass without
    // checking anything.
    ASSERT_GT(used.size(), 50u);
    for (const std::string& name : used) EXPECT_TRUE(painted.count(name)) << name;
}

TEST(EnemySprites, EachSpriteIsAVisiblePictureWithItsPivotAtTheCentre) {
    SpriteLibrary library;
    EnemySprites::Register(library);
    int errors = Log::ErrorCount();
    for (const std::string& name : EnemySprites::Names()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(library.Has(name));
        Sprite sprite = library.Get(name);
        ASSERT_TRUE(sprite.Valid());
        EXPECT_EQ(sprite.pivot, (Vec2{0.5f, 0.5f}));
        EXPECT_GT(sprite.WorldSize().x, 0.3f);
        const Image& pixels = sprite.texture->Pixels();
        int opaque = 0;
        for (int y = 0; y < pixels.Height(); ++y)
            for (int x = 0; x < pixels.Width(); ++x) opaque += pixels.At(x, y).a > 128;
        // The floor is a fiftieth of the area: a 64 x 64 picture would need more than 81 pixels
        // with alpha above 128.
        EXPECT_GT(opaque, pixels.Width() * pixels.Height() / 50) << "something is painted";
        EXPECT_EQ(pixels.At(0, 0).a, 0) << "the corners stay clear";
    }
    EXPECT_EQ(Log::ErrorCount(), errors);
}
