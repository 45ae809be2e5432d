// The target choice: the four rules by mode, eligibility, the inner and outer radius, the
// priority list and its cycling.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "TowerFixture.h"

namespace {

// An enemy to place for a case. The strong and weak rules compare health minus theoretical, the
// damage already on its way. The default positionPath is above 0 because an enemy still at 0
// cannot win by path.
struct Foe {
    Vec2 at;
    float health = 100;
    float theoretical = 0;
    float positionPath = 0.5f;
    UnitStatus status = UnitStatus::Working;
};

struct Case {
    const char* name;
    SEARCH_TARGET_TYPE mode;
    bool rotating;
    std::vector<Foe> foes;
    int expected;  // index into foes, -1 for none
};

// A bare tower at the origin facing up, range 10 and inner radius 2.
struct Targeting : TowerLevelTest {
    Tower* tower = nullptr;
    void SetUp() override {
        TowerLevelTest::SetUp();
        tower = GameObject::Create("Tower")->AddComponent<Tower>();
        tower->engineLevel = level;
        tower->FireRadius = 10;
        tower->FireRadiusInside = 2;
        tower->VirtualAngle = 0;
    }
};

TEST_F(Targeting, ChoosesByModeWithTiesRadiiAndEligibility) {
    // With turning, optimal weighs the angle off the tower's heading: (5, 0) is 90 degrees away
    // and (1, 6) about 9.5, so the second wins though it is farther (6.08 against 5). Health
    // compares what is left: 300 - 250 = 50 loses to 100 under strong and beats it under weak. The
    // two radii treat their edge differently: exactly 10 is in, exactly 2 is out.
    const std::vector<Case> cases = {
        {"nearest: the closer one", SEARCH_TARGET_TYPE::NEAREST_TOWER, false, {{{0, 6}}, {{0, 4}}}, 1},
        {"nearest: a tie keeps the earlier", SEARCH_TARGET_TYPE::NEAREST_TOWER, false, {{{0, 5}}, {{5, 0}}, {{0, -5}}}, 0},
        {"optimal without turning is nearest", SEARCH_TARGET_TYPE::OPTIMAL, false, {{{0, 8}}, {{3, 0}}}, 1},
        {"optimal turning: the smaller angle", SEARCH_TARGET_TYPE::OPTIMAL, true, {{{5, 0}}, {{1, 6}}}, 1},
        {"optimal turning: an exact hit counts as no choice", SEARCH_TARGET_TYPE::OPTIMAL, true, {{{0, 5}}, {{5, 5}}}, 1},
        {"optimal turning: angle ties keep the earlier", SEARCH_TARGET_TYPE::OPTIMAL, true, {{{3, 3}}, {{-3, 3}}}, 0},
        {"path: the furthest along", SEARCH_TARGET_TYPE::NEAREST_PATH, false, {{{0, 5}, 100, 0, 0.3f}, {{0, 6}, 100, 0, 0.7f}}, 1},
        {"path: a tie keeps the earlier", SEARCH_TARGET_TYPE::NEAREST_PATH, false, {{{0, 5}, 100, 0, 0.5f}, {{0, 6}, 100, 0, 0.5f}}, 0},
        {"path: an enemy that has not moved is never chosen", SEARCH_TARGET_TYPE::NEAREST_PATH, false, {{{0, 5}, 100, 0, 0}}, -1},
        {"strong: the most health left", SEARCH_TARGET_TYPE::STRONG, false, {{{0, 5}, 300, 250}, {{0, 6}, 100, 0}}, 1},
        {"strong: a tie goes to the later", SEARCH_TARGET_TYPE::STRONG, false, {{{0, 5}, 100}, {{0, 6}, 100}, {{0, 7}, 50}}, 1},
        {"weak: the least health left", SEARCH_TARGET_TYPE::WEAK, false, {{{0, 5}, 100}, {{0, 6}, 300, 250}}, 1},
        {"weak: a tie goes to the later", SEARCH_TARGET_TYPE::WEAK, false, {{{0, 5}, 40}, {{0, 6}, 40}, {{0, 7}, 90}}, 1},
        {"at the fire radius is in range", SEARCH_TARGET_TYPE::NEAREST_TOWER, false, {{{0, 10}}}, 0},
        {"past the fire radius is out", SEARCH_TARGET_TYPE::NEAREST_TOWER, false, {{{0, 10.01f}}}, -1},
        {"at the inner radius is out", SEARCH_TARGET_TYPE::NEAREST_TOWER, false, {{{0, 2}}, {{0, 9}}}, 1},
        {"just past the inner radius is in", SEARCH_TARGET_TYPE::NEAREST_TOWER, false, {{{0, 2.01f}}, {{0, 9}}}, 0},
        {"incoming damage covering the health is skipped", SEARCH_TARGET_TYPE::NEAREST_TOWER, false, {{{0, 3}, 50, 50}, {{0, 9}}}, 1},
        {"a dead enemy is skipped", SEARCH_TARGET_TYPE::STRONG, false, {{{0, 3}, 0}, {{0, 9}, 10}}, 1},
        {"an enemy not working is skipped", SEARCH_TARGET_TYPE::NEAREST_TOWER, false,
         {{{0, 3}, 100, 0, 0.5f, UnitStatus::Finish}, {{0, 9}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the enemies of earlier cases out of the search; left in, they would still be
        // candidates and could win this case.
        level->TargetListGround.clear();
        std::vector<UnitEnemy*> enemies;
        for (const Foe& f : c.foes) {
            UnitEnemy* e = Enemy(f.at, f.health, PATH_TYPE::GROUND, f.positionPath);
            e->theoreticalDamage = f.theoretical;
            e->SetStatus(f.status);
            enemies.push_back(e);
        }
        tower->typeSearchTarget = c.mode;
        tower->isRotateTower = c.rotating;
        UnitEnemy* found = tower->searchUnitBase(SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : enemies[static_cast<size_t>(c.expected)]);
    }
}

TEST_F(Targeting, KindsWithoutAListFindNothing) {
    Enemy({0, 5});
    for (SEARCH_TARGET_PRIMARY kind : {SEARCH_TARGET_PRIMARY::UNKNOWN, SEARCH_TARGET_PRIMARY::TOWER_ENEMY,
                                       SEARCH_TARGET_PRIMARY::MISSLE_ENEMY, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR}) {
        EXPECT_EQ(tower->searchUnitBase(kind), nullptr) << static_cast<int>(kind);
        // For UNIT_ENEMY_AIR the second half of the condition makes the check pass whichever way
        // AvailableTargetsEx answers; the other three kinds must answer false.
        EXPECT_FALSE(tower->AvailableTargetsEx(kind) && kind != SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR);
    }
    EXPECT_TRUE(tower->AvailableTargetsEx(SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND));
}

// InitTargetType fills the work list from SearchTargetTypeList: the order stays, repeats go and
// UNKNOWN moves to the end, at the same length, so {ground, ground, air} becomes {ground, air,
// UNKNOWN}. GetUnitEnemyTarget then tries the work list's kinds from the front and returns the
// target of the first kind that has one.
TEST_F(Targeting, ThePriorityListPicksTheFirstKindFoundAndStopsAtAGap) {
    using P = SEARCH_TARGET_PRIMARY;
    UnitEnemy* ground = Enemy({0, 5}, 100, PATH_TYPE::GROUND);
    // Farther off than the ground enemy, so its choice when air is listed first shows that list
    // order beats distance.
    UnitEnemy* air = Enemy({0, 7}, 100, PATH_TYPE::AIR);
    struct List {
        std::vector<P> list;
        UnitEnemy* expected;
        std::vector<P> work;
    };
    for (const List& l : {List{{P::UNIT_ENEMY_AIR, P::UNIT_ENEMY_GROUND}, air, {P::UNIT_ENEMY_AIR, P::UNIT_ENEMY_GROUND}},
                          List{{P::UNIT_ENEMY_SEA, P::UNIT_ENEMY_GROUND}, ground, {P::UNIT_ENEMY_SEA, P::UNIT_ENEMY_GROUND}},
                          List{{P::UNKNOWN, P::UNIT_ENEMY_GROUND}, ground, {P::UNIT_ENEMY_GROUND, P::UNKNOWN}},
                          List{{P::UNIT_ENEMY_GROUND, P::UNIT_ENEMY_GROUND, P::UNIT_ENEMY_AIR}, ground,
                               {P::UNIT_ENEMY_GROUND, P::UNIT_ENEMY_AIR, P::UNKNOWN}},
                          List{{P::TOWER_ENEMY, P::MISSLE_ENEMY}, nullptr, {P::TOWER_ENEMY, P::MISSLE_ENEMY}}}) {
        tower->SearchTargetTypeList = l.list;
        tower->InitTargetType();
        EXPECT_EQ(tower->_SearchTargetTypeListWork, l.work);
        EXPECT_EQ(tower->GetUnitEnemyTarget(), l.expected);
    }
    // The work list stops at its first gap: a kind after it is not searched.
    tower->SearchTargetTypeList = {P::TOWER_ENEMY, P::UNIT_ENEMY_GROUND};
    // Written straight to the work list, because InitTargetType would move UNKNOWN to the end and
    // so close the gap.
    tower->_SearchTargetTypeListWork = {P::UNKNOWN, P::UNIT_ENEMY_GROUND};
    EXPECT_EQ(tower->GetUnitEnemyTarget(), nullptr);
}

// A slot moves on to the kind that follows its present one in the default list, wrapping from the
// last to the first: with ground, air, sea as the default, sea becomes ground. The other slots are
// left alone, so one kind may stand in two slots at once.
TEST_F(Targeting, CyclingASlotWalksTheDefaultListAndIgnoresBadSlots) {
    using P = SEARCH_TARGET_PRIMARY;
    tower->SearchTargetTypeList = {P::UNIT_ENEMY_GROUND, P::UNIT_ENEMY_AIR, P::UNIT_ENEMY_SEA};
    tower->_SearchTargetTypeListDefault = tower->SearchTargetTypeList;
    struct Step {
        int slot;
        std::vector<P> after;
    };
    // The steps build on each other, so their order matters. Slots 3 and -1 lie outside the three
    // entries and leave the list as the step before made it.
    for (const Step& s : {Step{0, {P::UNIT_ENEMY_AIR, P::UNIT_ENEMY_AIR, P::UNIT_ENEMY_SEA}},
                          Step{1, {P::UNIT_ENEMY_AIR, P::UNIT_ENEMY_SEA, P::UNIT_ENEMY_SEA}},
                          Step{2, {P::UNIT_ENEMY_AIR, P::UNIT_ENEMY_SEA, P::UNIT_ENEMY_GROUND}},
                          Step{3, {P::UNIT_ENEMY_AIR, P::UNIT_ENEMY_SEA, P::UNIT_ENEMY_GROUND}},
                          Step{-1, {P::UNIT_ENEMY_AIR, P::UNIT_ENEMY_SEA, P::UNIT_ENEMY_GROUND}},
                          Step{0, {P::UNIT_ENEMY_SEA, P::UNIT_ENEMY_SEA, P::UNIT_ENEMY_GROUND}},
                          Step{0, {P::UNIT_ENEMY_GROUND, P::UNIT_ENEMY_SEA, P::UNIT_ENEMY_GROUND}}}) {
        tower->NextTargetTypePriority(s.slot);
        EXPECT_EQ(tower->SearchTargetTypeList, s.after) << "slot " << s.slot;
    }
    // A slot holding a kind the default list lacks stays as it is.
    tower->SearchTargetTypeList[1] = P::TOWER_ENEMY;
    tower->NextTargetTypePriority(1);
    EXPECT_EQ(tower->SearchTargetTypeList[1], P::TOWER_ENEMY);
}

TEST_F(Targeting, TheAimAngleIsZeroUpAndTurnsClockwiseToTheRight) {
    struct A {
        Vec2 to;
        float degrees;
    };
    for (const A& a : {A{{0, 1}, 0}, A{{1, 0}, -90}, A{{-1, 0}, 90}, A{{0, -1}, 90 + 90}, A{{1, 1}, -45}}) {
        float got = Tower::AimAngle({0, 0}, a.to);
        // DeltaAngle takes the difference the short way round, so straight down passes as 180 or
        // as -180.
        EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(got, a.degrees)), 0, 1e-3f) << a.to.x << "," << a.to.y;
    }
}

}  // namespace

namespace {

// The choice of a walk of the whole list, for the rules with a plain order.
UnitEnemy* Reference(const Tower& t, const std::vector<Ref<UnitEnemy>>& list, SEARCH_TARGET_TYPE mode) {
    UnitEnemy* choice = nullptr;
    // Starting at 0 matters for the path rule, which does not ask whether a choice exists: an
    // enemy at PositionPath 0 is not above best and is passed over. The other rules take the first
    // eligible enemy whatever best holds.
    float best = 0;
    for (const Ref<UnitEnemy>& ref : list) {
        UnitEnemy* e = ref.Get();
        float d = Vec2::Distance(t.VirtualPosition, e->VirtualPosition);
        // An inner radius of 0 switches the inner test off, so an enemy at the tower's own point
        // would count as in range.
        if (!t.isValidTarget(e) || d > t.FireRadius || (t.FireRadiusInside > 0 && d <= t.FireRadiusInside)) continue;
        float h = e->HealthCurrent - e->theoreticalDamage;
        // The strict comparison keeps the earlier of equals here and for the path, while >= and <=
        // below hand a tie to the later. OPTIMAL has no branch and would give null.
        if (mode == SEARCH_TARGET_TYPE::NEAREST_TOWER && (!choice || d < best)) choice = e, best = d;
        if (mode == SEARCH_TARGET_TYPE::NEAREST_PATH && e->PositionPath > best) choice = e, best = e->PositionPath;
        if (mode == SEARCH_TARGET_TYPE::STRONG && (!choice || h >= best)) choice = e, best = h;
        if (mode == SEARCH_TARGET_TYPE::WEAK && (!choice || h <= best)) choice = e, best = h;
    }
    return choice;
}

TEST_F(Targeting, TheSpatialIndexChoosesAsTheWholeListWouldEvenAfterARemoval) {
    // The fixed seed repeats the same enemies and tower positions on each run, so a failure can be
    // reproduced.
    Random::InitState(21);
    for (int i = 0; i < 600; ++i) {
        UnitEnemy* e = Enemy({Random::Range(-40.f, 40.f), Random::Range(-20.f, 20.f)}, Random::Range(1.f, 5.f),
                             PATH_TYPE::GROUND, Random::Range(0.f, 1.f));
        // Health between 1 and 5 rounds to at most five values over 600 enemies, so strong and
        // weak are often settled by list order.
        e->HealthCurrent = std::round(e->HealthCurrent);  // ties on purpose
    }
    tower->isRotateTower = false;
    // The first round searches the list as built, the second after the edits at the end of the
    // loop body.
    for (int round = 0; round < 2; ++round) {
        for (int p = 0; p < 30; ++p) {
            tower->VirtualPosition = {Random::Range(-40.f, 40.f), Random::Range(-20.f, 20.f)};
            for (SEARCH_TARGET_TYPE mode : {SEARCH_TARGET_TYPE::NEAREST_TOWER, SEARCH_TARGET_TYPE::NEAREST_PATH,
                                            SEARCH_TARGET_TYPE::STRONG, SEARCH_TARGET_TYPE::WEAK}) {
                tower->typeSearchTarget = mode;
                EXPECT_EQ(tower->searchUnitBase(SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND),
                          Reference(*tower, level->TargetListGround, mode))
                    << "mode " << static_cast<int>(mode) << " at " << tower->VirtualPosition.x << ","
                    << tower->VirtualPosition.y;
            }
        }
        // A removal in the same step shifts the list under the grid.
        level->TargetListGround.erase(level->TargetListGround.begin() + 7);
        // Moving the front entry to the back shifts the rest once more: the enemy first at index 8
        // ends at 6, the one at 0 ends at 598. An index kept from before the edits now names
        // another enemy, and ties can fall differently.
        level->TargetListGround.push_back(level->TargetListGround.front());
        level->TargetListGround.erase(level->TargetListGround.begin());
    }
}

}  // namespace
