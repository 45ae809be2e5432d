// The level's wave-file reader fed seeded mutants of a shipped wave file, each read by a fresh
// level engine with the level's roads: it reads the text or refuses it with an error, and never
// crashes or hangs. Bounded by iterations, the same on every run.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/LocalFiles.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/PathLevel.h"
#include "support/Mutator.h"

namespace {

constexpr int kIterations = 300;

UnitEnemyData Row(const std::string& name) {
    UnitEnemyData row;
    row.Name = name;
    for (auto [key, value] : {std::pair<const char*, float>{"health", 60}, {"velosity", 1.f}, {"chealth", 1.f}})
        row.Dictionary_Data.Add(key, value);
    return row;
}

// Reads a wave file into a fresh level of the shipped "Level 01" road names; true when it read.
bool ReadWaveFile(const std::string& text) {
    World world;
    WorldScope scope(world);
    world.BeginBuild();
    auto* data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
    auto* level = GameObject::Create("EngineLevel")->AddComponent<EngineLevel>();
    for (const char* name : {"Road Ground 1", "Road Ground 2", "Road Air 1"}) {
        auto* road = GameObject::Create(name)->AddComponent<PathLevel>();
        road->PointsDataList = {"0;-1|0;0|0;10|0;11"};
        road->Init();
        data->DictionaryPathLevel.Add(name, road);
    }
    world.EndBuild();
    Managers::dataLevel = data;
    Managers::engineLevel = level;
    level->AllWaves = 20;
    for (const char* name : {"Soldier_1", "Soldier_2", "Soldier_3", "Car_1", "Car_2", "Tank_1"}) level->Dictionary_UnitEnemyData.Add(name, Row(name));
    bool read = true;
    try {
        level->LoadWaveGenerators(text);
    } catch (const std::runtime_error&) {
        read = false;
    }
    Managers::dataLevel.Reset();
    Managers::engineLevel.Reset();
    return read;
}

}  // namespace

TEST(ReaderFuzz, WaveFiles) {
    std::optional<std::string> sample = LocalFiles::ReadText(std::string(TD_DATA_DIR) + "/levels/Level 01/waves.xml");
    ASSERT_TRUE(sample);
    Log::SetQuiet(true);
    Mutator mutator(7707, {"<wavegenerator>", "<wave number=\"1\">", "<item road=\"Road Ground 1\">", "<a>"},
                    {"</wavegenerator>", "</wave>", "</item>", "</a>"});
    EXPECT_TRUE(ReadWaveFile(*sample)) << "the sample itself must read";
    int read = 0;
    for (int i = 0; i < kIterations; ++i) {
        SCOPED_TRACE("mutant " + std::to_string(i));
        if (ReadWaveFile(mutator.Mutate(*sample))) ++read;
    }
    Log::SetQuiet(false);
    EXPECT_LT(read, kIterations) << "the mutants include files that must be refused";
}
