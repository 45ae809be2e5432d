// The data manager's start-up with the shipped data: the language table, the four checked data
// tables and the upgrade tree, the copies the level managers take, and the volumes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/DataManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "services/Services.h"
#include "support/TempDir.h"

namespace {

// Starts the real data manager in a private environment and checks what it has loaded. The fixture
// supplies its own settings store, world, services and audio device, and Start creates the manager
// and steps the world once, so a test can inspect the result at once. One test expects a full
// start from the shipped files, the other a start broken off by one altered price. Quit flag, main
// audio device, data directory, resource cache and log quietness outlive a test, so TearDown
// resets them.
struct DataStartup : ::testing::Test {
    SettingsStore::ScopedCurrent store;
    World world;
    WorldScope scope{world};
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
    AudioDevice* previousDevice = nullptr;
    // Start-up also starts the services (ads, games service): an offline hub of stand-ins.
    Services services{ServicesConfig{}};

    void SetUp() override {
        Services::SetCurrent(&services);
        Application::ResetQuit();
        // Remembered before it is replaced, because the fixture's device dies with the fixture and
        // must not stay the main one.
        previousDevice = AudioDevice::Main();
        AudioDevice::SetMain(device.get());
    }
    void TearDown() override {
        AudioDevice::SetMain(previousDevice);
        Application::ResetQuit();
        // The altered data directory belongs to a local of the test body that is already gone
        // here, so neither its path nor resources cached from it may reach the next test.
        Paths::SetDataDir({});
        Resources::ClearCache();
        Log::SetQuiet(false);
    }
    DataManager* Start() {
        GameObject* object = GameObject::Create("DataManager");
        object->SetTag("DataManager");
        DataManager* dm = object->AddComponent<DataManager>();
        // The tests read the status straight after this single step, so the whole start-up has to
        // fit in it.
        world.Step(0.02);
        return dm;
    }
};

TEST_F(DataStartup, TheShippedTablesTextsAndTreeAreReadWithoutAnError) {
    // The error count carries on from whatever ran before, so the test compares it with this
    // starting value instead of zero.
    int errors = Log::ErrorCount();
    DataManager* dm = Start();
    ASSERT_EQ(dm->status(), ManagerStatus::Started) << Log::LastError();
    EXPECT_EQ(Log::ErrorCount(), errors) << Log::LastError();

    EXPECT_FALSE(dm->Dictionary_Price.empty());
    EXPECT_EQ(dm->Dictionary_TowerData.size(), 9u);
    EXPECT_FALSE(dm->Dictionary_UnitEnemyData.empty());
    EXPECT_FALSE(dm->Dictionary_StrikeData.empty());
    EXPECT_FALSE(dm->Dictionary_UpgradeTower.empty());
    EXPECT_EQ(dm->GetText("LABEL_START_GAME"), "Start game");
    EXPECT_FALSE(dm->isConvertLanguageText);

    OrderedMap<std::string, TowerData> towers;
    OrderedMap<std::string, UnitEnemyData> enemies;
    OrderedMap<std::string, StrikeData> strikes;
    dm->CopyDictionaryTowerData(towers);
    dm->CopyDictionaryUnitEnemyData(enemies);
    dm->CopyDictionaryStrikeData(strikes);
    EXPECT_EQ(towers.size(), dm->Dictionary_TowerData.size());
    EXPECT_EQ(enemies.size(), dm->Dictionary_UnitEnemyData.size());
    EXPECT_EQ(strikes.size(), dm->Dictionary_StrikeData.size());
    EXPECT_EQ(towers.at("TOWER_MACHINE_GUN").Price, 20);
    EXPECT_EQ(Log::ErrorCount(), errors);

    // Every kind of the tree answers the bought-upgrade query from the first-start states.
    for (const auto& [kind, tree] : dm->Dictionary_UpgradeTower) {
        DataManager::UpgradeListValue lists;
        // The query must succeed exactly for the kinds that have an entry in the upgrade states.
        EXPECT_EQ(dm->GetUpgradeDataList(kind, lists), dm->Dictionary_UpgradeStatus.Contains(kind)) << kind;
    }

    float music = 0, sound = 0;
    ASSERT_TRUE(device->mixer().GetFloat("musicVolume", music));
    ASSERT_TRUE(device->mixer().GetFloat("soundVolume", sound));
    EXPECT_NEAR(music, DataManager::VolumeToDecibels(dm->UserData.MusicVolume), 1e-4);
    EXPECT_NEAR(sound, DataManager::VolumeToDecibels(dm->UserData.SoundVolume), 1e-4);
    EXPECT_LT(music, 0) << "the first-start music volume is below full";
}

TEST_F(DataStartup, AChangedTowerTableQuitsBeforeTheEnemyTableIsRead) {
    TempDir data;
    std::filesystem::copy(Paths::DataDir(), data.Path(), std::filesystem::copy_options::recursive);
    std::string towers = ReadTestFile(data / "tables" / "TowerData.xml");
    // The 17 is the length of the searched text: 7 for the opening tag, 2 for the digits, 8 for
    // the closing tag. The result is still well-formed XML with a plain number, so only the
    // changed content can stop the start-up.
    towers.replace(towers.find("<Price>20</Price>"), 17, "<Price>2</Price>");
    WriteTestFile(data / "tables" / "TowerData.xml", towers);
    Paths::SetDataDir(data.Path());
    // Without this, a table cached by an earlier test could be used instead of the altered file.
    Resources::ClearCache();

    Log::SetQuiet(true);
    DataManager* dm = Start();
    EXPECT_TRUE(Application::IsQuitRequested());
    // The status stays at Initializing because the start was broken off; the filled and empty
    // tables below show at which table.
    EXPECT_EQ(dm->status(), ManagerStatus::Initializing);
    EXPECT_FALSE(dm->Dictionary_Price.empty()) << "the price table was read before";
    EXPECT_TRUE(dm->Dictionary_TowerData.empty());
    EXPECT_TRUE(dm->Dictionary_UnitEnemyData.empty());
    EXPECT_TRUE(dm->Dictionary_UpgradeTower.empty());
}

}  // namespace
