// The pause button's events in a real level scene: the pause event always reaches its
// listeners, the footprint-circle event only while the tower registry holds something.
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "core/IUnitBase.h"
#include "engine/EventBus.h"
#include "tests/level/LevelSceneFixture.h"

namespace {

// A registry entry standing for a tower or a fireball on the map.
struct RegisteredUnit : IUnitBase {
    std::string name = "TOWER_MACHINE_GUN 1";
    const std::string& UniqueName() const override { return name; }
    void SetUniqueName(const std::string& n) override { name = n; }
    UNIT_TYPE UnitType() const override { return UNIT_TYPE::TOWER; }
    UnitStatus status() const override { return UnitStatus::Working; }
};

struct PauseFootprintTest : LevelSceneTest {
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
    StartDataManager();
    LoadTestLevel("Level 01", {LongGroundRoad("Road Ground 1")},
                  WaveFile(Wave(1, Group("Soldier_4", "line1", "ccount=\"0.1\""), "Road Ground 1"), "Road Ground 1"));
    ASSERT_TRUE(StartLevel());
    EngineTower* towers = Managers::engineTower.Get();
    ASSERT_NE(towers, nullptr);
    ASSERT_TRUE(towers->Dictionary_RuntimeTower.empty());
    Listen(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE);
    Listen(GameEventDefine::TOWER_BASE_RADIUS);
    using Heard = std::vector<std::pair<std::string, bool>>;

    level()->ButtonClick_PAUSE();
    level()->ButtonClick_PAUSE();
    EXPECT_EQ(heard, (Heard{{"LEVEL_BUTTON_CLICK_PAUSE", true}, {"LEVEL_BUTTON_CLICK_PAUSE", false}}))
        << "no footprint event while nothing is registered";

    RegisteredUnit unit;
    towers->Dictionary_RuntimeTower.Add(unit.name, &unit);
    heard.clear();
    level()->ButtonClick_PAUSE();
    level()->ButtonClick_PAUSE();
    towers->Dictionary_RuntimeTower.Remove(unit.name);
    EXPECT_EQ(heard, (Heard{{"LEVEL_BUTTON_CLICK_PAUSE", true},
                            {"TOWER_BASE_RADIUS", true},
                            {"LEVEL_BUTTON_CLICK_PAUSE", false},
                            {"TOWER_BASE_RADIUS", false}}));
}

}  // namespace
