// Every level that ships can be built on: the game binary finds the placement grid the build
// baked for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Paths.h"
#include "level/LevelScenes.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

TEST(LevelGrids, EveryShippedLevelHasItsPlacementGrid) {
    const std::vector<std::string> keys = LevelSceneKeys();
    ASSERT_FALSE(keys.empty()) << "no level in " << Paths::DataDir();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Level 01"), keys.end());
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        // Made anew for each key, so the profile and dump of one level's run cannot stand in for
        // those of the next.
        TempDir dir;
        const std::string dump = (dir / "level.json").string();
        GameRun run = RunGame("--headless --scene '" + key + "' --frames 2 --profile '" + (dir / "profile").string() +
                              "' --dump '" + dump + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("no placement grid"), std::string::npos) << run.output;
        const nlohmann::json state = ReadJsonFile(dump);
        // Stays null when no object in the dump is named DataLevel, and the is_object check below
        // then stops the test before a field is read.
        nlohmann::json level;
        for (const auto& o : state["objects"])
            if (o.value("name", "") == "DataLevel") level = o["fields"];
        ASSERT_TRUE(level.is_object()) << "no level data in the dump";
        // A field missing from the dump reads as 0 and fails in the same way as an empty grid.
        EXPECT_GT(level.value("BinaryGridBytes", 0), 0);
    }
}
