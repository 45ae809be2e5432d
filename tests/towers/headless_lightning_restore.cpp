// The lightning tower's number of chained targets over its stages, bought or restored from a
// saved wave, for every table value: a restored tower chains as many as a bought one.
#include <gtest/gtest.h>

#include "LightningFixture.h"

namespace {

using LightningStages = LightningLevelTest;

// The expected count in each row follows one rule: the table value, taken as 1 when it is below 1,
// plus one, plus the stage, capped at 4. Row "2" at stage 0 gives 3, while row "3" at stage 1
// would give 5 and stops at 4.
struct CountCase {
    const char* row;  // the table's "DamageCountTargets"
    int stage;
    int targets;
    bool logged;  // a value outside 1..4 (other than 0) is reported
};

TEST_F(LightningStages, ARestoredTowerChainsAsManyTargetsAsABoughtOneOfItsStage) {
    const CountCase cases[] = {
        {"0", 0, 2, false}, {"0", 1, 3, false}, {"0", 2, 4, false}, {"0", 5, 4, false},
        {"1", 0, 2, false}, {"1", 1, 3, false}, {"1", 3, 4, false}, {"2", 0, 3, false},
        {"3", 1, 4, false}, {"4", 0, 4, false}, {"7", 0, 4, true},  {"-2", 1, 3, true},
        {"0.5", 0, 2, true},
    };
    // Each pair of towers stands 10 units from the pair before it and 20 units apart from each
    // other, so no two share a spot.
    float x = 0;
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", stage " << c.stage);
        // The row is changed before either tower is made, so both start from the same value.
        Row()["DamageCountTargets"] = c.row;
        int errors = Log::ErrorCount();
        Log::SetQuiet(c.logged);
        Lightning* bought = Bought({x, 0}, c.stage);
        Lightning* restored = Restored({x, 20}, c.stage);
        Log::SetQuiet(false);
        x += 10;
        EXPECT_EQ(bought->UpgradeStage, c.stage);
        EXPECT_EQ(bought->DamageCountTargets, c.targets);
        EXPECT_EQ(restored->DamageCountTargets, c.targets);
        EXPECT_FLOAT_EQ(restored->Dictionary_CurrentValue.at("DamageCountTargets"), static_cast<float>(c.targets));
        EXPECT_FLOAT_EQ(restored->Power, bought->Power);
        EXPECT_FLOAT_EQ(restored->FireRadius, bought->FireRadius);
        EXPECT_EQ(Log::ErrorCount() - errors, c.logged ? 2 : 0) << "one line for each tower";
    }
}

// The second enemy stands 3.5 units beyond the first, and the second link does half the damage of
// the first: 20 after 40.
TEST_F(LightningStages, ARestoredStageZeroTowerOfARowWithZeroChainsTwoEnemies) {
    Row()["DamageCountTargets"] = "0";
    Lightning* tower = Restored({0, 0}, 0);
    ASSERT_EQ(tower->status(), UnitStatus::Working);
    UnitEnemy* first = Enemy({0, 4}, 1000);
    UnitEnemy* second = Enemy({0, 7.5f}, 1000);
    Steps(1);
    ASSERT_EQ(tower->CountOfTowerFire, 1);
    EXPECT_NEAR(1000 - first->HealthCurrent, 40, 1e-3f);
    EXPECT_NEAR(1000 - second->HealthCurrent, 20, 1e-3f);
    EXPECT_TRUE(tower->lightningEffect2->isTarget);
}

// The restored tower is still at stage 0 and in the middle of its upgrade, so it first counts 2
// targets. Only when the upgrade ends does it become stage 1 with 3, the count of the tower bought
// at that stage.
TEST_F(LightningStages, ARestoredUpgradeEndsWithTheSameCountAsOneInPlay) {
    Row()["DamageCountTargets"] = "0";
    Lightning* played = Bought({0, 0}, 1);
    Lightning* restored = Restored({0, 20}, 0, UnitStatus::Upgrade);
    ASSERT_EQ(restored->DamageCountTargets, 2);
    RunUntilWorking(restored);
    EXPECT_EQ(restored->UpgradeStage, 1);
    EXPECT_EQ(restored->DamageCountTargets, played->DamageCountTargets);
    EXPECT_EQ(restored->DamageCountTargets, 3);
}

// The tower is set up by hand here so that the exception from Init reaches the check directly.
TEST_F(LightningStages, ARowWithoutTheCountStopsTheStartRatherThanMakingOneUp) {
    Row().Remove("DamageCountTargets");
    GameObject* object = Templates::Instantiate(kKind, {0, 0});
    auto* tower = object->GetComponent<Lightning>();
    tower->UnitName = kKind;
    EXPECT_THROW(tower->Init(), std::out_of_range);
}

}  // namespace
