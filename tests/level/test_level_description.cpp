/*
 * Checks how a level description in XML becomes a LevelDescription, with its values, roads, water
 * and trees. The first test reads one level that uses most features and looks at the result,
 * including defaults and the trees a grove scatters. The second feeds broken descriptions and
 * expects no level, with an error that names both the fault and the level.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/LevelDescription.h"
#include "level/LevelGrid.h"

TEST(LevelDescription, ReadsTheLevelsValuesRoadsWaterAndGroves) {
    std::string error;
    auto level = LevelDescription::Read(
        "<level><mapsize>40;23</mapsize><countwaves>12</countwaves><difficultymedium>0.7</difficultymedium>"
        "<cameraposition>1;-2</cameraposition><camerasize>11.5</camerasize><terrain>autumn</terrain>"
        "<wavefileurl>https://waves.example/w.xml</wavefileurl>"
        "<water>-5;-5|-1;-5|-1;-1|-5;-1</water>"
        "<road name=\"R\" type=\"GROUND\" width=\"2\"><lane>-22;0|-20;0|20;0|22;0</lane></road>"
        "<road name=\"S\" type=\"SEA\"><lane>-3;-6|-3;-4|-3;-2|-3;0</lane><lane>a</lane></road>"
        "<grove at=\"0;0\" radius=\"6\" count=\"40\"/><tree>10;8|0.8;0</tree></level>",
        "Level X", error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->mapSize, (Vec2{40, 23}));
    EXPECT_EQ(level->countWaves, 12);
    EXPECT_FLOAT_EQ(level->difficulty[1], 0.7f);
    EXPECT_FLOAT_EQ(level->difficulty[0], 0.4f) << "unnamed values keep the level data's defaults";
    EXPECT_EQ(level->cameraPosition, (Vec2{1, -2}));
    EXPECT_EQ(level->terrain, "autumn");
    EXPECT_EQ(level->waveFileUrl, "https://waves.example/w.xml");
    // The description names no wave file, so this checks the default together with the way Asset
    // puts the level's folder in front.
    EXPECT_EQ(level->Asset(level->waveFile), "levels/Level X/waves");
    ASSERT_EQ(level->roads.size(), 2u);
    EXPECT_FLOAT_EQ(level->roads[1].width, 2) << "the default width";
    // A lane of "a" holds no point, yet reading succeeds, so code that uses the lanes cannot rely
    // on this reader to have dropped bad ones.
    EXPECT_EQ(level->roads[1].lanes.size(), 2u) << "a lane that does not read is kept for the level's check";
    ASSERT_EQ(level->water.size(), 1u);
    // The grove comes before the tree in the text, but the single tree is first in the list.
    EXPECT_EQ(level->trees.front().position, (Vec2{10, 8}));
    EXPECT_FLOAT_EQ(level->trees.front().radius, 0.8f);
    // One tree plus a full grove of 40 would make 41, so fewer than 41 means that at least one
    // grove tree was dropped.
    EXPECT_LT(level->trees.size(), 41u) << "grove trees on the road or in the water are left out";
    for (const TreeDescription& t : level->trees) {
        EXPECT_FALSE(LevelGrid::InsidePolygon(level->water[0], t.position));
        // Road R runs along y = 0 with width 2 and so reaches 1 to either side. The single tree at
        // y 8 passes as well.
        EXPECT_GT(std::abs(t.position.y), 1.f) << "off the road";
    }
}

TEST(LevelDescription, ADescriptionThatDoesNotReadNamesWhatAndWhere) {
    struct Case {
        const char* what;
        const char* text;
        const char* error;
    };
    // The point row expects just the level's name, while the others also look for the faulty
    // element or rule. A water area needs three corners because two points enclose nothing.
    for (Case c : {Case{"not XML", "<level><mapsize>", "not well-formed"},
                   Case{"another root", "<waves/>", "root element is not \"level\""},
                   Case{"a bad number", "<level><countwaves>ten</countwaves></level>", "<countwaves> is not a whole number"},
                   Case{"a bad point", "<level><mapsize>40;x</mapsize></level>", "level description \"L\""},
                   Case{"a nameless road", "<level><road type=\"GROUND\"/></level>", "a road has no name"},
                   Case{"a bad width", "<level><road name=\"R\" width=\"wide\"/></level>", "width is not a number"},
                   Case{"a water line", "<level><water>0;0|1;1</water></level>", "fewer than three points"}}) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(LevelDescription::Read(c.text, "L", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("level description \"L\""), std::string::npos) << error;
    }
}
