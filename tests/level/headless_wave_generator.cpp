/*
 * Checks how a road's wave generator turns a wave description into units: how many, in what order,
 * in which fixed step, at which offset and with which values. Each test writes its waves as text
 * and loads them into a level, then either reads the generator's tables or starts a wave and lets
 * time run. While time runs, new units are recorded after each single step, so the tests can
 * compare the steps of two releases. One second is 50 fixed steps, which turns the intervals and
 * delays of the wave text into the step differences expected below.
 */
#include <cmath>
#include <set>

#include "engine/EventBus.h"
#include "engine/Time.h"
#include "level/EnemyGroup.h"
#include "tests/level/LevelSceneFixture.h"

namespace {

// A count factor that gives n units of a 100-health enemy in a wave of that base count (wave 1: 6,
// wave 2: 9, with the construction curve).
std::string Count(int n, double base = 6) {
    // The half unit keeps the product clear of a whole number, so the six decimals of
    // std::to_string cannot tip the count. Count(1) writes 0.083333, and 6 times that is 0.499998,
    // which still gives one unit. The base must be that of the wave the group stands in.
    return "ccount=\"" + std::to_string((n - 0.5) / base) + "\"";
}

struct Release {
    std::string unit;
    int64_t step;
    Vec2 offset;
    int lane;
    Ref<UnitEnemy> enemy;
};

struct WaveGeneratorTest : LevelSceneTest {
    std::vector<Release> releases;
    // Names already recorded. A test that clears releases between waves leaves this set alone, so
    // units still walking from the earlier wave are not recorded again.
    std::set<std::string> seen;

    // Returns void because ASSERT_TRUE leaves its function with a bare return.
    void Load(const std::string& waves, std::vector<TestRoad> roads = {LongGroundRoad()}) {
        LoadTestLevel("Generator Level", roads, WaveFile(waves));
        ASSERT_TRUE(StartLevel());
    }
    // Notes every enemy that was not there before, with the fixed step it appeared in.
    void Poll() {
        for (UnitEnemy* u : LiveEnemies())
            if (seen.insert(u->UniqueName()).second)
                releases.push_back({u->UnitName, Time::fixedStepCount(), u->RandomOffsetVector, u->PathNumber, u});
    }
    void StartWave(int wave) {
        // The first unit can be created while the broadcast is still running, so the poll follows
        // at once and records it with the current step rather than the next one.
        EventBus::Current().Broadcast(GameEventDefine::LEVEL_START_WAVE, wave);
        Poll();
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            // One step per poll: a larger stride would give units of different steps the same step
            // number.
            Steps(1);
            Poll();
        }
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (auto& r : releases) names.push_back(r.unit);
        return names;
    }
    WaveGenerator* Generator(const std::string& road = "Road 1") { return level()->_DictionaryWaveGeneratorList.at(road).Get(); }
};

}  // namespace

TEST_F(WaveGeneratorTest, BaseCountsAndIntervalsFollowTheCurves) {
    Load(Wave(1, Group("Soldier_4", "line1")) + Wave(3, Group("Soldier_4", "line1")) +
         Wave(5, Group("Soldier_4", "line1")) + Wave(10, Group("Soldier_4", "line1")));
    WaveGenerator* g = Generator();
    struct Case {
        int wave;
        float count, interval;
    };
    // The waves between these are not tested. The intervals fall by 0.09 s per wave: wave 5 gives
    // 1 - 4 × 0.09 = 0.64.
    for (Case c : {Case{1, 6, 1}, Case{3, 14, 0.82f}, Case{5, 30, 0.64f}, Case{10, 105, 0.19f}}) {
        SCOPED_TRACE(c.wave);
        EXPECT_FLOAT_EQ(g->TENEMY_BASE_COUNT.at(c.wave), c.count);
        EXPECT_NEAR(g->TENEMY_BASE_INTERVAL.at(c.wave), c.interval, 1e-5);
    }
    EXPECT_FLOAT_EQ(g->CollisionRadius, 3) << "one lane: its start, plus 3";
    EXPECT_EQ(g->CurrentPosition, (Vec2{0, 0}));
}

TEST_F(WaveGeneratorTest, UnitCountsAreMeasuredInHundredsOfHealth) {
    Log::SetQuiet(true);
    Load(Wave(1, Group("Soldier_4", "line1") + Group("Car_2", "line1") + Group("Soldier_4", "line1", "ccount=\"0\"") +
                     Group("Soldier_4", "line1", "ccount=\"-1\"") + Group("Tank_9", "line1")));
    WaveGenerator* g = Generator();
    auto& groups = g->Dictionary_EnemyGroup.at(1);
    ASSERT_EQ(groups.size(), 5u);
    struct Case {
        const char* what;
        int index, count;
    };
    // Wave 1 has a base count of 6 units of 100 health, so health 200 halves it to 3. A factor of
    // 0 still yields one unit, while a negative one yields none. The index is the group's place in
    // the wave text; the unknown enemy keeps its place in the list too.
    for (Case c : {Case{"health 100", 0, 6}, Case{"health 200", 1, 3}, Case{"count factor 0", 2, 1},
                   Case{"negative count factor", 3, 0}, Case{"enemy not in the table", 4, 0}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(g->GetCountOfEnemies(1, *groups[static_cast<size_t>(c.index)]), c.count);
    }
}

TEST_F(WaveGeneratorTest, LineModeReleasesGroupAfterGroupWithTheirIntervals) {
    Load(Wave(1, Group("Soldier_4", "line1", Count(2)) + Group("Soldier_2", "line1", Count(1) + " cinterval=\"2\"")));
    int64_t start = Time::fixedStepCount();
    StartWave(1);
    // The units come at steps 0, 50 and 100, and the last interval of 2 s ends at 200, so 300
    // steps also cover the end of the release.
    Run(300);
    ASSERT_EQ(Order(), (std::vector<std::string>{"Soldier_4", "Soldier_4", "Soldier_2"}));
    EXPECT_EQ(releases[0].step, start) << "the first unit comes inside the announcement";
    EXPECT_EQ(releases[1].step - releases[0].step, 50) << "an interval of 1 s";
    EXPECT_EQ(releases[2].step - releases[1].step, 50) << "the first group's last interval, then the next group";
    EXPECT_EQ(level()->countOfRunningWaves, 0) << "released, after the last unit's interval of 2 s";
    EXPECT_EQ(Generator()->TotalEnemyInGroups, 3);
    EXPECT_EQ(Generator()->CurrentEnemyInGroups, 3);
}

TEST_F(WaveGeneratorTest, BatchesRunInTheOrderOfTheirFirstGroupAndParallelTakesTurns) {
    // A factor of 0.05 gives 6 × 0.05 = 0.3, which still makes one unit. Soldier_2 has two units
    // so that its second turn shows after Soldier_4.
    Load(Wave(1, Group("Soldier_1", "line1", "ccount=\"0.05\"") + Group("Soldier_2", "parallel1", Count(2)) +
                     Group("Soldier_3", "line1", "ccount=\"0.05\"") + Group("Soldier_4", "parallel1", Count(1))));
    StartWave(1);
    Run(600);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Soldier_1", "Soldier_3", "Soldier_2", "Soldier_4", "Soldier_2"}))
        << "line1 (first and third group), then parallel1 taking turns A, B, A";
}

TEST_F(WaveGeneratorTest, ShuffledModePutsTheFirstGroupTakenBackInFront) {
    // Two groups: the first is taken out and put back at index 0, then the second: B, A.
    Load(Wave(1, Group("Soldier_2", "rand1", Count(1)) + Group("Soldier_4", "rand1", Count(1))));
    // With one unit in each group, the order of the units is the order in which the groups were
    // drawn.
    StartWave(1);
    Run(300);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Soldier_4", "Soldier_2"}));
}

TEST_F(WaveGeneratorTest, AFormationFillsItsOffsetsInOneStepThenWaitsOneInterval) {
    Load(Wave(1, Group("Soldier_4", "line1", Count(6) + " position=\"4\" radius=\"0.5\"")));
    StartWave(1);
    Run(200);
    ASSERT_EQ(releases.size(), 6u);
    // Corners for a radius of 1, scaled by the group's 0.5 below. Four places for six units: the
    // fifth and sixth start again at the first corner, one interval later.
    const Vec2 offsets[] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(releases[i].offset, offsets[i] * 0.5f);
        EXPECT_EQ(releases[i].lane, 0);
        EXPECT_EQ(releases[i].step, releases[i < 4 ? 0 : 4].step) << "a formation comes in one step";
    }
    EXPECT_EQ(releases[4].step - releases[0].step, 50) << "one interval after the full formation";
}

TEST_F(WaveGeneratorTest, ARandomPlacementAndTheSpawnGapWaitTheLaneStart) {
    Load(Wave(1, Group("Soldier_4", "line1", Count(2) + " position=\"line\" cinterval=\"0\"") +
                     Group("Soldier_4", "line2", Count(1) + " position=\"rand\" radius=\"0.8\"")));
    StartWave(1);
    Run(200);
    ASSERT_EQ(releases.size(), 3u);
    // The lane start is clear once the first unit is half its size (0.55 × 0.55) away from it.
    PathLevel* road = data()->DictionaryPathLevel.at("Road 1").Get();
    // Half the diagonal of the unit's size, about 0.389.
    const float half = Vec2{0.55f, 0.55f}.Length() * 0.5f;
    int clear = 0;
    // Counts the steps a unit walking 0.02 per fixed step, or 1 per second, needs to get that far
    // from the start. GetPoint takes a fraction of the lane, hence the division by its length. On
    // a straight start this gives 20 steps, since 19 × 0.02 = 0.38 is still too near.
    for (float d = 0; Vec2::Distance(road->GetPoint(d / road->DistanceLength[0], 0), {0, 0}) < half; d += 0.02f) ++clear;
    int64_t gap = releases[1].step - releases[0].step;
    EXPECT_GE(gap, clear) << "no interval, but the lane start must be clear";
    EXPECT_LE(gap, clear + 2);
    EXPECT_EQ(releases[0].enemy->RandomOffsetVector, (Vec2{0, 0}));
    ASSERT_TRUE(releases[2].enemy);
    // The direction is random, so the length is what can be compared.
    EXPECT_NEAR(releases[2].enemy->RandomOffsetVector.Length(), 0.8f, 1e-4) << "random offset of the group radius";
    EXPECT_EQ(releases[2].enemy->PathNumber, 0);
}

TEST_F(WaveGeneratorTest, DelaysAndIntervalsCountOnlyWorkingFixedSteps) {
    // Wave 2 passes a base of 9 to Count, because the default of 6 would give a different number
    // of units there.
    Load(Wave(1, Group("Soldier_4", "line1", Count(2) + " delay=\"2\"")) +
         Wave(2, Group("Soldier_4", "parallel1", Count(2, 9) + " delay=\"1\" cinterval=\"0\"")));
    int64_t start = Time::fixedStepCount();
    StartWave(1);
    EXPECT_TRUE(releases.empty()) << "a delayed group creates no unit during the announcement";
    Run(40);
    level()->ButtonClick_PAUSE();
    Steps(5);
    int64_t pausedSteps = Time::fixedStepCount();
    EXPECT_EQ(pausedSteps, start + 40) << "paused time runs no fixed step";
    // Paused by the options panel, the game time runs but the wait does not.
    level()->ButtonClick_PAUSE();
    level()->isOptions = true;
    Managers::isGameWork();
    // Set after the work state is evaluated, so that fixed steps do run during the next 30 and it
    // is the delay alone that stands still.
    Time::SetTimeScale(1);
    Run(30);
    level()->isOptions = false;
    Managers::isGameWork();
    Run(200);
    ASSERT_EQ(releases.size(), 2u);
    // 40 steps before the pause, 30 in the options and 60 after them make 130.
    EXPECT_EQ(releases[0].step - start, 100 + 30) << "2 s of working steps; 30 steps in options do not count";
    // In line mode the delay is served once: the second unit follows after the plain interval of 1
    // s, not after another 2 s.
    EXPECT_EQ(releases[1].step - releases[0].step, 50);

    releases.clear();
    int64_t second = Time::fixedStepCount();
    StartWave(2);
    Run(200);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].step - second, 50) << "parallel mode: the delay before every unit";
    // The interval is 0 here, so these 50 steps are the delay of 1 s served again.
    EXPECT_EQ(releases[1].step - releases[0].step, 50);
}

TEST_F(WaveGeneratorTest, AGroupOfAnUnknownEnemyIsSkippedAndANegativeCountReleasesNothing) {
    Log::SetQuiet(true);
    // Taken before loading, since the unknown enemies are reported while the level loads; quiet
    // mode does not stop the counting.
    int errors = Log::ErrorCount();
    Load(Wave(1, Group("Tank_9", "line1") + Group("Soldier_4", "line1", Count(1))) +
         Wave(2, Group("Soldier_4", "parallel1", "ccount=\"-2\"") + Group("Tank_9", "parallel1")) +
         Wave(3, Group("Soldier_4", "line1", "ccount=\"-2\"") + Group("Tank_9", "rand1")));
    EXPECT_EQ(Log::ErrorCount() - errors, 3) << "one load line per group of the unknown enemy";
    EXPECT_NE(Log::LastError().find("Not Found UnitName Tank_9"), std::string::npos);
    StartWave(1);
    Run(100);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Soldier_4"}));
    EXPECT_EQ(Generator()->TotalEnemyInGroups, 1) << "the unknown enemy counts no unit";
    EXPECT_EQ(level()->countOfRunningWaves, 0);
    // Both waves consist of groups that give no unit, in different modes. Their release must still
    // finish, or the count of running waves would stay above 0.
    for (int wave : {2, 3}) {
        SCOPED_TRACE(wave);
        releases.clear();
        StartWave(wave);
        Run(60);
        EXPECT_TRUE(releases.empty());
        EXPECT_EQ(Generator()->TotalEnemyInGroups, 0);
        EXPECT_EQ(level()->countOfRunningWaves, 0) << "the road's release ends";
    }
}

TEST_F(WaveGeneratorTest, GroupSpeedsAndFactorsApplyToEachUnit) {
    Load(Wave(1, Group("Soldier_3", "parallel1", Count(1)) +
                     Group("Soldier_4", "parallel1", Count(1) + " velosity=\"max\" cmoney=\"0.1\" chealth=\"2\" carmor=\"3\"") +
                     Group("Soldier_2", "parallel1", Count(1) + " velosity=\"average\"")));
    StartWave(1);
    Run(200);
    ASSERT_EQ(releases.size(), 3u);
    WaveGenerator* g = Generator();
    EXPECT_FLOAT_EQ(g->VelosityMax, 1.8f);
    EXPECT_FLOAT_EQ(g->VelosityMin, 1.0f);
    // The mean of the three rows' speeds, 3.9 / 3 = 1.3.
    EXPECT_FLOAT_EQ(g->VelosityAverage, (1.8f + 1.0f + 1.1f) / 3);
    UnitEnemy* fast = nullptr;
    UnitEnemy* average = nullptr;
    for (UnitEnemy* u : LiveEnemies()) {
        if (u->UnitName == "Soldier_4") fast = u;
        if (u->UnitName == "Soldier_2") average = u;
    }
    ASSERT_TRUE(fast && average);
    EXPECT_FLOAT_EQ(fast->MaxVelosity, 1.8f) << "max takes the fastest row of the wave";
    EXPECT_FLOAT_EQ(average->MaxVelosity, g->VelosityAverage);
    float factor = level()->CurrentlevelDifficultyValue;
    // The level's difficulty scales health together with the group's own factor. The armor
    // expected below is the table's 0.5 times 3, without the difficulty.
    EXPECT_FLOAT_EQ(fast->HealthFull, 100 * factor * 2);
    EXPECT_FLOAT_EQ(fast->HealthCurrent, fast->HealthFull);
    EXPECT_FLOAT_EQ(fast->ArmorCurrent, 0.5f * 3);
    EXPECT_FLOAT_EQ(fast->PlayerMoney, 1) << "5 × 0.1 is raised to 1";
}
