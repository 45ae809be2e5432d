// The air strike's flight and drop pattern, its munitions' fall and blasts, and the stationary
// launcher, in a working test level with standing enemies.
#include "StrikeFixture.h"

#include <cmath>

#include "strikes/WBomber.h"
#include "strikes/WBomberEmp.h"
#include "strikes/WMissleNuclear.h"

namespace {

// atan2 answers from -180 to 180 degrees, so a negative angle is moved up one turn to compare with
// ring angles counted from 0. For example (0, -1) gives -90, returned as 270.
float AngleOf(Vec2 d) {
    float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    return a < 0 ? a + 360 : a;
}

}  // namespace

struct AirStrikeTest : StrikeLevelTest {
    // Launches an owned strike of a kind at a point as a valid release does; runs until its
    // last munition has been made (at most max steps).
    AirStrike* Launch(const std::string& kind, Vec2 target, int max = 3000) {
        // Null when no such strike could be had, so callers assert on the result before using it.
        AirStrike* strike = Owned<AirStrike>(kind);
        if (!strike) return nullptr;
        strikes->StartRoutine(strikes->DeleteStrikeBase(strike));
        // The level has to be applied before MaxBomb is read below, since it changes the count:
        // the air strike drops five at level 0 and eight at level 3.
        strike->UpgradeStrike(static_cast<float>(strike->UpgradeLevel));
        strike->Launching(target);
        const float bombs = strike->Dictionary_CurrentValue["MaxBomb"];
        // Running out of steps is no failure here: the strike comes back with fewer munitions
        // made, which a caller can tell only from countAllMissle.
        for (int i = 0; i < max && static_cast<float>(strike->countAllMissle) < bombs; ++i) Steps(1);
        return strike;
    }
};

// Launches by hand instead of through Launch, which would run on to the last bomb and lose the
// entry position that the first and last checks are measured from.
TEST_F(AirStrikeTest, ThePlaneCrossesFromOffTheMapDropsFiveOnTheTargetAndItsRingAndLeaves) {
    const Vec2 target{3, -2};
    AirStrike* strike = Owned<AirStrike>("STRIKE_AIRSTRIKE");
    ASSERT_NE(strike, nullptr);
    strike->UpgradeStrike(0);
    strike->Launching(target);
    Steps(1);
    // It enters a map size away from the target (on the ellipse of the map's half-axes x 2).
    const Vec2 start = strike->VirtualPosition;
    const Vec2 map = level->GetMapSize();
    // Kept for the end of the test too, where the exit point is worked out from this same offset.
    const Vec2 rel = start - target;
    EXPECT_NEAR(rel.x * rel.x / (map.x * map.x) + rel.y * rel.y / (map.y * map.y), 1, 0.05f);
    EXPECT_TRUE(strike->Model->activeInHierarchy()) << "the plane shows";
    EXPECT_FALSE(strike->isDropping);
    for (int i = 0; i < 3000 && strike->countAllMissle < 5; ++i) Steps(1);
    ASSERT_EQ(strike->countAllMissle, 5);
    // Taken on the step the fifth bomb is made, while all five are still live. The checks below
    // rely on the list being in drop order, with the target's own bomb first.
    std::vector<Weapon*> bombs = LiveMunitions(strike);
    ASSERT_EQ(bombs.size(), 5u);
    // The first near the target, the others on the ring at 0, 72, 144 and 216 degrees.
    EXPECT_LE(std::fabs(bombs[0]->TargetPoint.x - target.x), 0.15f);
    EXPECT_LE(std::fabs(bombs[0]->TargetPoint.y - target.y), 0.15f);
    const float R = strike->Dictionary_CurrentValue["DispersionRadiusEnd"];
    for (size_t i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Vec2 d = bombs[i]->TargetPoint - target;
        EXPECT_GE(d.Length(), R - 0.43f);
        EXPECT_LE(d.Length(), R + 0.6f + 0.43f);
        float off = std::fabs(AngleOf(d) - 72.f * static_cast<float>(i - 1));
        // Takes the short way round the circle. A bomb due at 0 degrees but measured at 358 is
        // first 358 off, then min(358, 2) = 2, which passes.
        off = std::min(off, 360 - off);
        EXPECT_LT(off, 12.f);
        EXPECT_EQ(bombs[i]->WeaponType, WEAPON_TYPE::BOMBER);
        EXPECT_FALSE(bombs[i]->TowerOwner);
    }
    // Pairs of opposite weave offsets.
    EXPECT_NEAR(bombs[0]->offsetMissleVector.x, -bombs[1]->offsetMissleVector.x, 1e-5f);
    // It leaves 1.25 map sizes beyond the target and goes.
    for (int i = 0; i < 20000 && !strike->isEndPosition; ++i) Steps(1);
    EXPECT_TRUE(strike->isEndPosition);
    const Vec2 out = strike->VirtualPosition - target;
    // The plane flies straight on through the target, so the exit is the entry offset mirrored and
    // stretched. Entering at (40, 0) from the target, it would leave at (-50, 0).
    EXPECT_NEAR(out.x, -rel.x * 1.25f, 0.5f);
    EXPECT_NEAR(out.y, -rel.y * 1.25f, 0.5f);
    // The raw pointer must not be read once the strike is destroyed, so a Ref is taken while it
    // still lives and tested after the wait. At 0.02 s a step, 200 steps are four seconds.
    Ref<AirStrike> ref(strike);
    Steps(200);
    EXPECT_FALSE(ref) << "destroyed a second after the plane is hidden";
}

// The three enemies stand 0, 3 and 12 units from the target: under the first bomb, on the ring and
// beyond reach of any blast. Their large health keeps them alive, so the damage can be read.
TEST_F(AirStrikeTest, TheBombsFallOnTheTargetAndHurtTheEnemiesThere) {
    const Vec2 target{-5, 4};
    UnitEnemy* centre = Enemy(target, 5000);
    UnitEnemy* ring = Enemy(target + Vec2{3, 0}, 5000);
    UnitEnemy* far = Enemy(target + Vec2{12, 0}, 5000);
    AirStrike* strike = Launch("STRIKE_AIRSTRIKE", target);
    ASSERT_NE(strike, nullptr);
    // The last bomb falls within a second; the plane is still on its way out.
    Steps(100);
    // Also guards the read of the strike below, because a strike that has reached its end is soon
    // destroyed.
    ASSERT_FALSE(strike->isEndPosition);
    EXPECT_LT(centre->HealthCurrent, 5000 - 100) << "the first bomb lands on it";
    EXPECT_LT(ring->HealthCurrent, 5000) << "a ring bomb reaches it";
    EXPECT_FLOAT_EQ(far->HealthCurrent, 5000);
    for (Weapon* w : LiveMunitions(strike)) EXPECT_NE(w->status(), UnitStatus::Working);
}

TEST_F(AirStrikeTest, ChargeLevelThreeDropsEightBombsEveryFourTimesAsHard) {
    AirStrike* strike = Owned<AirStrike>("STRIKE_AIRSTRIKE");
    strike->UpgradeLevel = 3;
    strikes->StartRoutine(strikes->DeleteStrikeBase(strike));
    strike->UpgradeStrike(3);
    strike->Launching({0, 0});
    for (int i = 0; i < 4000 && strike->countAllMissle < 8; ++i) Steps(1);
    EXPECT_EQ(strike->countAllMissle, 8);
    // Two more seconds of flight show that no ninth bomb follows.
    Steps(100);
    EXPECT_EQ(strike->countAllMissle, 8);
    for (Weapon* w : LiveMunitions(strike)) EXPECT_FLOAT_EQ(w->Dictionary_CurrentValue["Power"], 800);
}

TEST_F(AirStrikeTest, AStepThatCarriesThePlanePastTheTargetStillDropsAndTheStrikeEnds) {
    // With 0 the drop distance itself is zero, so the drop can be noticed only from the path flown
    // during a step, not from where the step ends.
    for (float percent : {0.f, 0.001f}) {
        SCOPED_TRACE(percent);
        AirStrike* strike = Owned<AirStrike>("STRIKE_AIRSTRIKE");
        strike->Dictionary_DefaultValue["DistancePercentToTarget"] = percent;
        strike->Dictionary_CurrentValue["DistancePercentToTarget"] = percent;
        // Fast enough that no step ends within the drop distance of the target.
        strike->Dictionary_CurrentValue["Velosity"] = 333;
        strike->Launching({0.37f, -0.21f});
        Ref<AirStrike> ref(strike);
        // The ref is tested before the strike is read, as the strike may be destroyed during any
        // step.
        for (int i = 0; i < 3000 && ref && !strike->isDropping; ++i) Steps(1);
        ASSERT_TRUE(ref);
        EXPECT_TRUE(strike->isDropping);
        for (int i = 0; i < 3000 && ref; ++i) Steps(1);
        EXPECT_FALSE(ref) << "ended and removed";
    }
    // The first two points are the ends of one step, then come the target and the drop distance.
    // The step from -3 to -1 comes no nearer than 1, so it fails at 0.5 and passes at exactly 1.
    EXPECT_TRUE(AirStrike::ReachedDrop({-1, 0}, {1, 0}, {0, 0}, 0));
    EXPECT_FALSE(AirStrike::ReachedDrop({-3, 0}, {-1, 0}, {0, 0}, 0.5f));
    EXPECT_TRUE(AirStrike::ReachedDrop({-3, 0}, {-1, 0}, {0, 0}, 1));
    EXPECT_FALSE(AirStrike::ReachedDrop({1, 0}, {3, 0}, {0, 0}, 0.5f)) << "already past it";
}

TEST_F(AirStrikeTest, AStationaryLauncherStaysOffTheMapAndFiresItsShellsAtTheTarget) {
    const Vec2 target{1, 1};
    UnitEnemy* centre = Enemy(target, 5000);
    AirStrike* strike = Launch("STRIKE_ARTILLERY", target, 4000);
    ASSERT_NE(strike, nullptr);
    EXPECT_FALSE(strike->isMoving);
    EXPECT_EQ(strike->countAllMissle, 8);
    const Vec2 launcher = strike->VirtualPosition;
    EXPECT_GT(Vec2::Distance(launcher, target), 30.f);
    // Each shell must start beside the launcher, not above the target as a dropped bomb would.
    for (Weapon* w : LiveMunitions(strike)) EXPECT_LE(Vec2::Distance(w->startPoint, launcher), 1.5f);
    // Twelve seconds for the shells to cover the distance and land.
    Steps(600);
    EXPECT_LT(centre->HealthCurrent, 5000);
}

using MunitionTest = StrikeLevelTest;

// Damage falls off linearly over the radius of 2: at the centre the full 100, at distance 1 half
// of it, at 2.1 nothing. Equal lowest and highest speeds fix the flight time.
TEST_F(MunitionTest, ABombFallsToItsPointAndHurtsByFalloff) {
    UnitEnemy* centre = Enemy({2, 0}, 1000);
    UnitEnemy* half = Enemy({3, 0}, 1000);
    UnitEnemy* rim = Enemy({4.1f, 0}, 1000);
    WBomber* bomb = Munition<WBomber>("WeaponBomber", {0, 0}, {2, 0},
                                      {{"WeaponVelosityMin", 10}, {"WeaponVelosityMax", 10}, {"FireRadiusWeapon", 2},
                                       {"Power", 100}});
    ASSERT_NE(bomb, nullptr);
    int steps = Fly(bomb);
    // That is 0.2 s, or ten steps of 0.02 s.
    EXPECT_NEAR(steps, 10, 2) << "2 units at 10 a second";
    EXPECT_NEAR(centre->HealthCurrent, 900, 1);
    EXPECT_NEAR(half->HealthCurrent, 950, 1);
    EXPECT_FLOAT_EQ(rim->HealthCurrent, 1000);
    EXPECT_EQ(centre->WeaponEnemyType, WEAPON_TYPE::BOMBER);
}

// The same falloff scales freeze time and speed coefficient as well as damage. Halfway out, at 2
// of 4, the 6 s become 3 and 0.25 becomes 0.125; exactly on the radius the share is zero.
TEST_F(MunitionTest, AnEmpBlastFreezesByFalloffFullAtTheCentreNothingOnTheRim) {
    UnitEnemy* centre = Enemy({0, 5}, 1000);
    UnitEnemy* half = Enemy({2, 5}, 1000);
    UnitEnemy* rim = Enemy({4, 5}, 1000);
    WBomberEmp* bomb = Munition<WBomberEmp>("WeaponBomberEmp", {0, 8}, {0, 5},
                                            {{"WeaponVelosityMin", 9}, {"WeaponVelosityMax", 9}, {"FireRadiusWeapon", 4},
                                             {"Power", 40}, {"VelosityCoeff", 0.25f}, {"LifeTime", 6}});
    ASSERT_NE(bomb, nullptr);
    Fly(bomb);
    EXPECT_NEAR(centre->FrozenTime, 6, 1e-3f);
    EXPECT_NEAR(centre->FrozenVelosityCoeff, 0.25f, 1e-4f);
    EXPECT_NEAR(centre->HealthCurrent, 960, 0.5f);
    EXPECT_NEAR(half->FrozenTime, 3, 1e-3f);
    EXPECT_NEAR(half->FrozenVelosityCoeff, 0.125f, 1e-4f);
    EXPECT_FLOAT_EQ(rim->FrozenTime, 0);
    EXPECT_EQ(centre->WeaponEnemyType, WEAPON_TYPE::EMP);
    Steps(2);
    EXPECT_NE(GameObject::Find(StrikeTemplates::EmpFrost), nullptr) << "the frost on the ground";
}

TEST_F(MunitionTest, TheNuclearBlastIsCentredOnTheTargetNotWhereTheMissileEnds) {
    const Vec2 target{6, 0};
    UnitEnemy* atTarget = Enemy(target, 10000);
    WMissleNuclear* missile = Munition<WMissleNuclear>("WeaponMissleNuclear", {0, 0}, target,
                                                       {{"WeaponVelosity", 9}, {"FireRadiusWeapon", 7}, {"Power", 2500}});
    ASSERT_NE(missile, nullptr);
    // Angle 0 points along +y, so -90 points along +x, where the target lies.
    missile->VirtualAngle = -90;  // heading straight at the target
    Fly(missile);
    EXPECT_GT(Vec2::Distance(missile->VirtualPosition, target), 0.5f) << "it blasts from up to a unit away";
    EXPECT_LE(Vec2::Distance(missile->VirtualPosition, target), 1.2f);
    // The tight tolerance tells the two centres apart: with linear falloff over 7, a blast 0.5 off
    // the target would do about 179 less damage.
    EXPECT_NEAR(atTarget->HealthCurrent, 10000 - 2500, 1) << "full power at the centre";
}

TEST_F(MunitionTest, ANuclearMissileThatCannotTurnIntoItsRingBlastsOnceItsFlightLastsThreeStraightLines) {
    const Vec2 target{0, 2};
    UnitEnemy* atTarget = Enemy(target, 10000);
    WMissleNuclear* missile = Munition<WMissleNuclear>("WeaponMissleNuclear", {0, 0}, target,
                                                       {{"WeaponVelosity", 60}, {"FireRadiusWeapon", 3}, {"Power", 1000}});
    ASSERT_NE(missile, nullptr);
    missile->VirtualAngle = 180;  // heading away from the target, far too fast to turn within a unit
    // The cap only stops a missile that never blasts; reaching it fails the next check.
    int steps = Fly(missile, 5000);
    EXPECT_LT(steps, 5000) << "it does not circle for ever";
    // Three times the straight line's 2 / 60 s, within a step or two.
    EXPECT_NEAR(static_cast<float>(steps) * 0.02f, 3 * 2 / 60.f, 0.05f);
    EXPECT_NEAR(atTarget->HealthCurrent, 9000, 1) << "the blast is at the target";
}

// FireRadiusWeapon is left out of the values. The enemy stands right on the target point, so only
// the lack of a radius can spare it.
TEST_F(MunitionTest, AMunitionWithoutABlastRadiusExplodesWithoutDamage) {
    UnitEnemy* e = Enemy({1, 0}, 1000);
    WBomber* bomb = Munition<WBomber>("WeaponBomber", {0, 0}, {1, 0},
                                      {{"WeaponVelosityMin", 10}, {"WeaponVelosityMax", 10}, {"Power", 100}});
    Fly(bomb);
    EXPECT_FLOAT_EQ(e->HealthCurrent, 1000);
}
