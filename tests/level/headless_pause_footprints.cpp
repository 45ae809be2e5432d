// The pause button's events in a real level scene: the pause event always reaches its
// listeners, the footprint-circle event only while the tower registry holds something.
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "engine/EventBus.h"
#include "tests/level/LevelSceneFixture.h"

namespace {

struct PauseFootprintTest : LevelSceneTest {
    // The tower manager's registry holds something (a tower or a fireball) while hasTowers is set.
    TestManagerParts parts;

    std::vector<std::pair<std::string, bool>> heard;
    std::vector<std::pair<std::string, EventBus::ListenerId>> listeners;

    void Listen(const char* event) {
        listeners.emplace_back(event, EventBus::Current().AddListener<bool>(event, [this, event](bool on) {
            heard.emplace_back(event, on);
        }));
    }

    void TearDown() override {
        for (auto& [event, id] : listeners) EventBus::Current().RemoveListener(event, id);
        LevelSceneTest::TearDown();
    }
};

TEST_F(PauseFootprintTest, TheFootprintEventFollowsThePauseOnlyWhileTheRegistryHoldsSomething) {
    managerParts = &parts;
    StartDataManager();
    LoadTestLevel("Level 01", {LongGroundRoad("Road Ground 1")},
                  WaveFile(Wave(1, Group("Soldier_4", "line1", "ccount=\"0.1\""), "Road Ground 1"), "Road Ground 1"));
    ASSERT_TRUE(StartLevel());
    ASSERT_NE(Managers::levelTowers.Get(), nullptr);
    Listen(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE);
    Listen(GameEventDefine::TOWER_BASE_RADIUS);
    using Heard = std::vector<std::pair<std::string, bool>>;

    level()->ButtonClick_PAUSE();
    level()->ButtonClick_PAUSE();
    EXPECT_EQ(heard, (Heard{{"LEVEL_BUTTON_CLICK_PAUSE", true}, {"LEVEL_BUTTON_CLICK_PAUSE", false}}))
        << "no footprint event while nothing is registered";

    parts.hasTowers = true;
    heard.clear();
    level()->ButtonClick_PAUSE();
    level()->ButtonClick_PAUSE();
    parts.hasTowers = false;
    EXPECT_EQ(heard, (Heard{{"LEVEL_BUTTON_CLICK_PAUSE", true},
                            {"TOWER_BASE_RADIUS", true},
                            {"LEVEL_BUTTON_CLICK_PAUSE", false},
                            {"TOWER_BASE_RADIUS", false}}));
}

}  // namespace
