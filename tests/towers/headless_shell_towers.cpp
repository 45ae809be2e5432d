// The shell-launching towers in a working level: volley pacing, the alternating side offsets,
// the cycling launch points, pooled or new shells and what each shell is given, the target drops
// of the rocket launcher, and each kind's hell fire.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ShellFixture.h"
#include "TowerShots.h"
#include "engine/ui/Animator.h"
#include "towers/Howitzer.h"
#include "towers/RocketLauncher.h"
#include "towers/ShellLaunch.h"
#include "towers/ShellSprites.h"
#include "towers/Tornado.h"

namespace {

using ShellTowers = ShellLevelTest;

// With reloads of 0.2 s and 3 s, shots fall at about 0, 0.2, 3.2, 3.4 and 6.4 s after the first.
// The 600 steps of 0.02 s last 12 s, which leaves room for those five.
TEST_F(ShellTowers, ARocketVolleyLeavesTheVolleyReloadBetweenMissilesAndTheFullReloadAfter) {
    auto* rocket = Built<RocketLauncher>("TOWER_ROCKET_LAUNCHER", {0, 0});
    ASSERT_EQ(rocket->UpgradeStage, 0);
    // Overrides the values of the built tower, so the expected gaps don't depend on the table.
    rocket->Dictionary_CurrentValue["FireReload"] = 3;
    rocket->Dictionary_CurrentValue["FireReloadVolley"] = 0.2f;
    Enemy({0, 6});
    std::vector<int> shots = ShotSteps(*this, rocket, 600);
    ASSERT_GE(shots.size(), 5u);
    int volley = ReloadSteps(0.2f), reload = ReloadSteps(3);
    // Even-numbered gaps, counting from zero, lie inside a volley of two and odd ones between
    // volleys.
    EXPECT_EQ(shots[1] - shots[0], volley);
    EXPECT_EQ(shots[2] - shots[1], reload);
    EXPECT_EQ(shots[3] - shots[2], volley);
    EXPECT_EQ(shots[4] - shots[3], reload);
    ASSERT_NE(rocket->lastMissile(), nullptr);
    EXPECT_FLOAT_EQ(rocket->lastMissile()->Dictionary_CurrentValue["Power"], rocket->CurrentValue("Power") / 2)
        << "each missile of a volley of two carries half the tower's power";
}

// Fires a single missile at each stage and reads from it how the volley divides the power. At
// stage 1 four shots are due, so three remain and the missile carries a quarter of the tower's
// power.
TEST_F(ShellTowers, TheRocketVolleyGrowsWithTheStageWhateverTheTableSays) {
    struct Case {
        int stage;
        float shots;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 4}, Case{2, 6}, Case{3, 6}}) {
        SCOPED_TRACE(c.stage);
        // Launchers stand 10 units apart, at x = 0, 10, 20 and 30, each with its own enemy 5 units
        // above.
        auto* rocket = Built<RocketLauncher>("TOWER_ROCKET_LAUNCHER", {10.f * static_cast<float>(c.stage), 20}, c.stage);
        EXPECT_EQ(rocket->CurrentValue("CountShots"), c.shots);
        UnitEnemy* e = Enemy(rocket->VirtualPosition + Vec2{0, 5});
        // Setting the target and calling TowerFire directly gives exactly one shot, with no wait
        // for a reload.
        rocket->TargetUnitEnemy = e;
        rocket->TowerFire();
        EXPECT_EQ(rocket->countShots, static_cast<int>(c.shots) - 1);
        EXPECT_FLOAT_EQ(rocket->lastMissile()->Dictionary_CurrentValue["Power"], rocket->CurrentValue("Power") / c.shots);
        EXPECT_FLOAT_EQ(e->theoreticalDamage, rocket->CurrentValue("Power") / c.shots) << "the missile's share is reserved";
    }
}

// Fires two kinds of tower in turn and collects the side offset given to each shell, then checks
// the offsets in pairs: shots 0 and 1, 2 and 3, 4 and 5.
TEST_F(ShellTowers, PairsOfShellsSwingOutToOppositeSides) {
    auto* rocket = Built<RocketLauncher>("TOWER_ROCKET_LAUNCHER", {0, 0});
    auto* tornado = Built<Tornado>("TOWER_TORNADO", {20, 0});
    UnitEnemy* e = Enemy({0, 5});
    UnitEnemy* f = Enemy({20, 5});
    std::vector<Vec2> rocketSides, tornadoSides;
    for (int shot = 0; shot < 6; ++shot) {
        // Set again before each shot, because TowerFire may drop the tower's target.
        rocket->TargetUnitEnemy = e;
        rocket->TowerFire();
        rocketSides.push_back(rocket->lastMissile()->offsetMissleVector);
        // Missiles are numbered from 1, so the first shot of the loop carries number 1.
        EXPECT_EQ(rocket->lastMissile()->numberMissle, shot + 1);
        tornado->TargetUnitEnemy = f;
        tornado->TowerFire();
        tornadoSides.push_back(tornado->lastShell()->offsetMissleVector);
    }
    for (const std::vector<Vec2>* sides : {&rocketSides, &tornadoSides})
        for (size_t i = 0; i < sides->size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR((*sides)[i].Length(), 1, 1e-5f) << "a unit direction";
            if (i % 2 == 1) {
                // Compared exactly: the second offset is the negated first, not a fresh draw that
                // happens to lie opposite.
                EXPECT_EQ((*sides)[i], -(*sides)[i - 1]) << "the second of a pair takes the other side";
            }
        }
    EXPECT_NE(rocketSides[2], rocketSides[0]) << "each pair draws a new direction";
}

// Six shots over four points visit 0, 1, 2, 3, 0 and 1, which covers the wrap. Position and angle
// are checked at each launch, before the missile has moved.
TEST_F(ShellTowers, LaunchPointsCycleThroughTheStagesArrayAndWrapToItsFirst) {
    auto* rocket = Built<RocketLauncher>("TOWER_ROCKET_LAUNCHER", {0, 0});
    UnitEnemy* e = Enemy({0, 6});
    const std::vector<Ref<GameObject>>& points = rocket->StageFirePoints();
    ASSERT_EQ(points.size(), 4u);
    for (int shot = 0; shot < 6; ++shot) {
        rocket->TargetUnitEnemy = e;
        rocket->TowerFire();
        Vec2 expected = points[static_cast<size_t>(shot % 4)]->transform().position();
        WMissile* m = rocket->lastMissile();
        EXPECT_EQ(m->VirtualPosition, expected) << shot;
        EXPECT_EQ(m->transform().position(), expected);
        // The angle is measured from the launch point and not from the tower's centre, so it
        // differs from one point to the next.
        EXPECT_NEAR(m->VirtualAngle, Tower::AimAngle(expected, e->VirtualPosition), 1e-4f);
    }
    // An index left beyond a shorter array (as after a stage change) starts it again at its first point.
    rocket->indexFirePoint = 5;
    rocket->TargetUnitEnemy = e;
    rocket->TowerFire();
    EXPECT_EQ(rocket->lastMissile()->VirtualPosition, points[0]->transform().position());
    EXPECT_EQ(rocket->indexFirePoint, 1);
}

// Puts one idle missile in the pool by hand. The first shot must take it and switch its object on;
// the second finds the pool empty and must get another missile.
TEST_F(ShellTowers, AnIdleMissileInThePoolIsReusedAndTheNextIsMadeNew) {
    auto* rocket = Built<RocketLauncher>("TOWER_ROCKET_LAUNCHER", {0, 0});
    UnitEnemy* e = Enemy({0, 6});
    GameObject* idleObject = Templates::Instantiate("WeaponMissle", {40, 40});
    auto* idle = idleObject->GetComponent<WMissile>();
    idleObject->SetActive(false);
    // The missile is switched off before it goes in, the same state in which spent shells are
    // found in their pools.
    level->WeaponMisslePool.push_back(idle);
    rocket->TargetUnitEnemy = e;
    rocket->TowerFire();
    EXPECT_EQ(rocket->lastMissile(), idle);
    EXPECT_TRUE(idleObject->activeSelf());
    // Taking a missile removes it from the list, so two shots can't share it while it flies.
    EXPECT_TRUE(level->WeaponMisslePool.empty());
    rocket->TargetUnitEnemy = e;
    rocket->TowerFire();
    EXPECT_NE(rocket->lastMissile(), idle);
    EXPECT_NE(rocket->lastMissile(), nullptr);
}

// Follows the shells of each kind through a full round: half a minute of fire, a pause for the
// last ones to land, then a look at the pool. The shared counters are checked once at the end,
// after all three kinds have added to them and taken away.
TEST_F(ShellTowers, FiredShellsReturnToTheirPoolsAndSteadyFireMakesNoNewOnes) {
    struct Case {
        const char* kind;
        std::list<Ref<Weapon>> EngineLevel::*pool;
    };
    for (const Case& c : {Case{"TOWER_ROCKET_LAUNCHER", &EngineLevel::WeaponMisslePool},
                          Case{"TOWER_HOWITZER", &EngineLevel::WeaponMortalPool},
                          Case{"TOWER_TORNADO", &EngineLevel::WeaponTornadoPool}}) {
        SCOPED_TRACE(c.kind);
        // Takes the previous kind's enemy out of the ground list, so each tower begins with just
        // its own.
        level->TargetListGround.clear();
        Tower* tower = Built(c.kind, {0, 0});
        Enemy({0, 6});
        Steps(1500);  // 30 s of fire
        // The fire stops: every shell lands, lingers and goes back.
        level->TargetListGround.clear();
        // Clearing the list doesn't change the target the tower already holds, so that is reset as
        // well.
        tower->ResetTarget();
        Steps(500);
        std::set<Weapon*> seen;
        std::list<Ref<Weapon>>& pool = level->*c.pool;
        EXPECT_FALSE(pool.empty()) << "spent shells wait in their pool";
        for (const Ref<Weapon>& w : pool) {
            // A destroyed shell would leave an empty reference here, and the lines below would
            // dereference it.
            ASSERT_TRUE(w);
            EXPECT_FALSE(w->gameObject()->activeSelf());
            EXPECT_EQ(w->status(), UnitStatus::Remove);
            seen.insert(w.Get());
        }
        // The set keeps each pointer once, so a shell returned twice makes it smaller than the
        // list.
        EXPECT_EQ(seen.size(), pool.size()) << "no shell is in its pool twice";
        int fired = tower->CountOfTowerFire;
        // Asks for more than two launches per pooled shell on average: with 5 shells in the pool,
        // at least 11 shots.
        EXPECT_LT(2 * static_cast<int>(pool.size()), fired) << "shells were taken again";
        GameObject::Destroy(tower->gameObject());
        // Gives the remaining effects 8 s to finish before the next kind is built and before the
        // counters are read.
        Steps(400);
    }
    EXPECT_EQ(level->LifeWeaponMissleCount, 0);
    EXPECT_EQ(level->LifeWeaponTornadoCount, 0);
    EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::TOWER], 0) << "every launch slot was given back";
    EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::WEAPON], 0) << "every explosion slot was given back";
}

// Each row fires one shot at a chosen target and then looks at whether the tower still holds it.
// In optimal mode a ground target goes only when an aircraft is near; the strong and weak rows
// drop theirs with no aircraft about.
TEST_F(ShellTowers, TheRocketLauncherDropsAGroundTargetOnceAircraftAreInReach) {
    struct Case {
        const char* name;
        PATH_TYPE targetRoad;
        UNIT_TYPE targetKind;
        bool aircraftNear;
        SEARCH_TARGET_TYPE mode;
        bool dropped;
    };
    const Case cases[] = {
        {"ground target, aircraft in reach", PATH_TYPE::GROUND, UNIT_TYPE::TANK, true, SEARCH_TARGET_TYPE::OPTIMAL, true},
        {"ground target, no aircraft", PATH_TYPE::GROUND, UNIT_TYPE::TANK, false, SEARCH_TARGET_TYPE::OPTIMAL, false},
        {"aircraft target, another in reach", PATH_TYPE::AIR, UNIT_TYPE::AIR, true, SEARCH_TARGET_TYPE::OPTIMAL, false},
        {"light aircraft target", PATH_TYPE::AIR, UNIT_TYPE::AIR_LIGHT, true, SEARCH_TARGET_TYPE::OPTIMAL, false},
        {"strong mode", PATH_TYPE::GROUND, UNIT_TYPE::TANK, false, SEARCH_TARGET_TYPE::STRONG, true},
        {"weak mode", PATH_TYPE::GROUND, UNIT_TYPE::TANK, false, SEARCH_TARGET_TYPE::WEAK, true},
    };
    auto* rocket = Built<RocketLauncher>("TOWER_ROCKET_LAUNCHER", {0, 0});
    // The launcher has to search both ground and air here; InitTargetType is called after the list
    // changes so that the tower takes it up.
    rocket->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR};
    rocket->InitTargetType();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are emptied, or an aircraft left from an earlier row would count as being in
        // reach in this one.
        level->TargetListGround.clear();
        level->TargetListAir.clear();
        // A million health keeps the missile's reserved damage from dooming the target, which
        // would be a separate reason to drop it.
        UnitEnemy* target = Enemy({0, 5}, 1e6f, c.targetRoad);
        target->SetUnitType(c.targetKind);
        if (c.aircraftNear) Enemy({3, 3}, 1e6f, PATH_TYPE::AIR)->SetUnitType(UNIT_TYPE::AIR);
        rocket->typeSearchTarget = c.mode;
        rocket->TargetUnitEnemy = target;
        // A turning speed other than zero, so that the zero checked after a drop must come from
        // the drop.
        rocket->angleVelosity = 2;
        rocket->TowerFire();
        EXPECT_EQ(rocket->TargetUnitEnemy.Get() == nullptr, c.dropped);
        if (c.dropped) {
            EXPECT_EQ(rocket->angleVelosity, 0);
        }
    }
}

// The missile's reserved damage already exceeds the enemy's 30 health, so the tower lets go during
// the shot itself, before the missile has struck.
TEST_F(ShellTowers, ARocketLauncherDropsATargetItsMissilesAlreadyDoom) {
    auto* rocket = Built<RocketLauncher>("TOWER_ROCKET_LAUNCHER", {0, 0});
    UnitEnemy* e = Enemy({0, 5}, 30);  // less than one missile's share
    rocket->TargetUnitEnemy = e;
    rocket->TowerFire();
    EXPECT_FALSE(rocket->TargetUnitEnemy) << "the next missile goes to another enemy";
}

// Works on the start and end of hell fire alone, without firing, from a tower caught in mid-volley
// with 1.5 s of reload to run.
TEST_F(ShellTowers, RocketHellFireFiresFiveTimesAsFastAndGivesBackTheExactReloads) {
    auto* rocket = Built<RocketLauncher>("TOWER_ROCKET_LAUNCHER", {0, 0});
    rocket->Dictionary_CurrentValue["FireReload"] = 2.3f;
    rocket->Dictionary_CurrentValue["FireReloadVolley"] = 0.25f;
    rocket->countShots = 1;
    rocket->reloadCount = 1.5f;
    rocket->StartHellFire();
    EXPECT_EQ(rocket->countShots, 0) << "a fresh volley";
    EXPECT_EQ(rocket->reloadCount, 0) << "the first hell-fire shot leaves at once";
    EXPECT_FLOAT_EQ(rocket->CurrentValue("FireReload"), 2.3f / 5);
    EXPECT_FLOAT_EQ(rocket->CurrentValue("FireReloadVolley"), 0.25f / 5);
    rocket->EndHellFire();
    // Compared exactly, unlike the divided values above: multiplying 2.3 / 5 by 5 again could come
    // back with a rounding error, while a kept copy can't.
    EXPECT_EQ(rocket->CurrentValue("FireReload"), 2.3f);
    EXPECT_EQ(rocket->CurrentValue("FireReloadVolley"), 0.25f);
}

// Measures the firing gap before and during hell fire. The reload drops from 2 s to 0.4 s, while
// the shells keep their full power and gain no hell-fire marks.
TEST_F(ShellTowers, AHowitzerInHellFireFiresFiveTimesAsOftenWithUnchangedShells) {
    auto* howitzer = Built<Howitzer>("TOWER_HOWITZER", {0, 0}, 1);
    // Set before hell fire begins, since the faster reload is worked out from the value in force
    // at that moment.
    howitzer->Dictionary_CurrentValue["FireReload"] = 2;
    UnitEnemy* e = Enemy({0, 8});
    std::vector<int> plain = ShotSteps(*this, howitzer, 300);
    ASSERT_GE(plain.size(), 2u);
    EXPECT_EQ(plain[1] - plain[0], ReloadSteps(2));
    WMortal* shell = howitzer->lastShell();
    ASSERT_NE(shell, nullptr);
    EXPECT_FLOAT_EQ(shell->Dictionary_CurrentValue["Power"], howitzer->CurrentValue("Power")) << "the full power";
    EXPECT_EQ(e->theoreticalDamage, 0) << "a mortar shell reserves nothing";
    // Enabling takes effect in the next step; the test waits for AVAILABLE before it triggers the
    // hell fire.
    howitzer->EnableHellFire();
    Steps(1);
    ASSERT_EQ(howitzer->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    howitzer->TowerHellFire();
    std::vector<int> hell = ShotSteps(*this, howitzer, 200);
    ASSERT_GE(hell.size(), 3u);
    // The gap between the second and third shot is used, which leaves out whatever surrounds the
    // start of the measurement.
    EXPECT_EQ(hell[2] - hell[1], ReloadSteps(0.4f));
    EXPECT_FALSE(howitzer->lastShell()->isHellFire) << "no hell-fire mortar shells";
    EXPECT_FLOAT_EQ(howitzer->lastShell()->Dictionary_CurrentValue["Power"], howitzer->CurrentValue("Power"));
    EXPECT_FALSE(howitzer->lastShell()->wAirStrike);
}

// Watches the first five hell-fire shots as they leave. Three homing missiles are due at stage 1,
// so shots one to three must carry a target of their own and shots four and five must not.
TEST_F(ShellTowers, ATornadoHellFireSendsItsFirstShellsHomingAtFreshlySearchedEnemies) {
    auto* tornado = Built<Tornado>("TOWER_TORNADO", {0, 0}, 1);
    ASSERT_EQ(tornado->CurrentValue("HomingMissiles"), 3);
    float power = tornado->CurrentValue("Power");
    // Each enemy is doomed by one homing reservation, so each search finds another.
    std::vector<UnitEnemy*> enemies;
    // They stand 9.4 apart on a circle around the tower, beyond one another's hell-fire blasts.
    for (int i = 0; i < 5; ++i) {
        float a = static_cast<float>(i) * 72 * Mathf::Deg2Rad;
        // Health equals the tower's full power, the amount that one homing shell reserves.
        enemies.push_back(NamedEnemy("Tank " + std::to_string(i), Vec2{std::cos(a), std::sin(a)} * 8, power));
    }
    tornado->EnableHellFire();
    Steps(1);
    ASSERT_EQ(tornado->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    tornado->TowerHellFire();
    std::vector<WTornado*> shells;
    std::vector<bool> homing;
    std::set<GameObject*> homingTargets;
    int count = tornado->CountOfTowerFire;
    // Steps one at a time and stops at five shells or after 400 steps, which is 8 s.
    for (int s = 0; s < 400 && shells.size() < 5; ++s) {
        Steps(1);
        // The tower's shot counter shows that a shell has just left; steps without a shot are
        // skipped.
        if (tornado->CountOfTowerFire == count) continue;
        count = tornado->CountOfTowerFire;
        WTornado* shell = tornado->lastShell();
        shells.push_back(shell);
        // Noted at launch, because a shell's target may change later in its flight or when it is
        // used again.
        homing.push_back(static_cast<bool>(shell->Target));
        if (shell->Target) homingTargets.insert(shell->Target.Get());
        EXPECT_TRUE(shell->isHellFire);
        EXPECT_EQ(shell->spriteWeapon->color, (Color{1, 0, 0, 1})) << "tinted red";
        EXPECT_FLOAT_EQ(shell->Dictionary_CurrentValue["Power"], power / tornado->CurrentValue("CountShots"));
    }
    ASSERT_EQ(shells.size(), 5u);
    EXPECT_EQ(homing, (std::vector<bool>{true, true, true, false, false}));
    // A set holds each target once, so three entries mean three different enemies.
    EXPECT_EQ(homingTargets.size(), 3u) << "each homing shell went to another enemy";
    EXPECT_EQ(tornado->HomingMissilesCount, 0);
}

// Sends the same shell out twice, first homing and then plain, and checks that the target, tint,
// hell-fire mark and damage reservation of the first flight are gone in the second.
TEST_F(ShellTowers, ATornadoShellReusedAfterAHomingShotDoesNotFollowItsFormerTarget) {
    auto* tornado = Built<Tornado>("TOWER_TORNADO", {0, 0}, 1);
    UnitEnemy* e = NamedEnemy("Tank 1", {0, 3});
    // Sets the state directly with a single homing missile left, so this one shot homes without a
    // whole hell fire around it.
    tornado->StatusHellFire = HELLFIRE_STATUS::FIRE;
    tornado->HomingMissilesCount = 1;
    tornado->TargetUnitEnemy = e;
    tornado->TowerFire();
    WTornado* shell = tornado->lastShell();
    ASSERT_TRUE(shell->Target);
    EXPECT_FLOAT_EQ(e->theoreticalDamage, tornado->CurrentValue("Power")) << "the tower's full power is reserved";
    Quiet(shell);
    RunUntilStruck(shell);
    Steps(1);
    // Exactly one shell in the pool, so the next shot has to take this one.
    ASSERT_EQ(level->WeaponTornadoPool.size(), 1u);
    EXPECT_FLOAT_EQ(e->theoreticalDamage, 0) << "given back at its end";
    EXPECT_FALSE(shell->isHellFire) << "the release clears its hell fire";
    EXPECT_EQ(shell->spriteWeapon->color, Color::White()) << "and its tint";
    // Outside the FIRE state the tower launches a plain shell, which flies to a point and holds no
    // target.
    tornado->StatusHellFire = HELLFIRE_STATUS::RELOADING;
    UnitEnemy* other = Enemy({6, 0});
    tornado->TargetUnitEnemy = other;
    tornado->TowerFire();
    ASSERT_EQ(tornado->lastShell(), shell);
    EXPECT_FALSE(shell->Target);
    e->transform().SetPosition({-8, -8});  // its former target moves away
    Steps(5);
    // A shell still following its former enemy would now aim near (-8, -8); this one keeps the
    // point where the second enemy stood.
    EXPECT_EQ(shell->TargetPoint, (Vec2{6, 0}));
    EXPECT_EQ(e->theoreticalDamage, 0);
}

// Cuts the sprite list down to two and fires at stages inside and outside it. Stages 4 and -1 have
// no entry, so both fall back to the first sprite.
TEST_F(ShellTowers, TheTornadoShowsTheFirstShellSpriteForAStageWithoutOne) {
    auto* tornado = Built<Tornado>("TOWER_TORNADO", {0, 0});
    EXPECT_EQ(tornado->WeaponSpriteUpgrade, ShellSprites::TornadoList()) << "one sprite per stage";
    tornado->WeaponSpriteUpgrade = {"shell_tornado_0", "shell_tornado_1"};
    struct Case {
        int stage;
        const char* sprite;
    };
    UnitEnemy* e = Enemy({0, 5});
    for (const Case& c : {Case{0, "shell_tornado_0"}, Case{1, "shell_tornado_1"}, Case{4, "shell_tornado_0"},
                          Case{-1, "shell_tornado_0"}}) {
        SCOPED_TRACE(c.stage);
        // Sets the stage number alone, without an upgrade, so the other values of the tower stay
        // as built.
        tornado->UpgradeStage = c.stage;
        EXPECT_EQ(tornado->StageSprite(c.stage), c.sprite);
        tornado->TargetUnitEnemy = e;
        tornado->TowerFire();
        EXPECT_EQ(tornado->lastShell()->spriteWeapon->spriteName(), c.sprite);
    }
    // With an empty list there is no first entry to fall back to either, so the shell must keep a
    // sprite from elsewhere.
    tornado->WeaponSpriteUpgrade.clear();
    tornado->TargetUnitEnemy = e;
    tornado->TowerFire();
    EXPECT_FALSE(tornado->lastShell()->spriteWeapon->spriteName().empty()) << "no list: the template's own sprite";
}

// Breaks off a volley in two ways. At stage 1 a volley has three shells, so one shot leaves two to
// go, and both the upgrade and the hell fire must set that remainder back to zero.
TEST_F(ShellTowers, AnUpgradeOrAHellFireStartsAFreshVolley) {
    auto* tornado = Built<Tornado>("TOWER_TORNADO", {0, 0}, 1);
    UnitEnemy* e = Enemy({0, 5});
    tornado->TargetUnitEnemy = e;
    tornado->TowerFire();
    EXPECT_EQ(tornado->countShots, 2);
    tornado->BeginUpgrade();
    EXPECT_EQ(tornado->countShots, 0);
    tornado->TargetUnitEnemy = e;
    tornado->TowerFire();
    tornado->StartHellFire();
    EXPECT_EQ(tornado->countShots, 0);
    // Zero reload means that the first shell of the hell fire needn't wait for the rest of the old
    // reload.
    EXPECT_EQ(tornado->reloadCount, 0);
    EXPECT_EQ(tornado->HomingMissilesCount, 3);
}

}  // namespace

namespace {

using TowerAnimatorTest = ShellLevelTest;

// Takes one howitzer through building, an upgrade and a spell of fire, and reads its animator at
// each stage. It uses Place, which returns while the tower is still being built, so the resting
// animator can be seen.
TEST_F(TowerAnimatorTest, TheModelsAnimatorRestsWhileBuildingFollowsTheStageAndTheHowitzerRecoilsAtEachShot) {
    auto* howitzer = Place("TOWER_HOWITZER", {0, 0});
    ASSERT_NE(howitzer, nullptr);
    Animator* animator = howitzer->TowerAnimator.Get();
    ASSERT_NE(animator, nullptr);
    Steps(2);
    EXPECT_FALSE(animator->enabled()) << "resting while it is built";
    RunUntilWorking(howitzer);
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(animator->GetInteger("UpgradeStage"), 0);
    howitzer->SetUpgradeTower();
    Steps(2);
    EXPECT_FALSE(animator->enabled()) << "resting while it is upgraded";
    RunUntilWorking(howitzer);
    EXPECT_EQ(howitzer->UpgradeStage, 1);
    EXPECT_EQ(animator->GetInteger("UpgradeStage"), 1);

    // Each shot sets the trigger; the body kicks back and springs to its size.
    Transform& body = howitzer->gTower->transform();
    Enemy({0, 8});
    int shots = 0;
    // Starts at the resting scale of 1, so it goes down only if the body really shrinks.
    float smallest = 1;
    int count = howitzer->CountOfTowerFire;
    for (int step = 0; step < 300; ++step) {
        Steps(1);
        if (howitzer->CountOfTowerFire > count) {
            // Adds the difference instead of one, so the total stays right even if the counter
            // rises by more than one in a step.
            shots += howitzer->CountOfTowerFire - count;
            count = howitzer->CountOfTowerFire;
            // Sampled only in the step of a shot: a recoil that began a step late would be missed
            // and fail the check below.
            smallest = std::min(smallest, body.localScale().x);
        }
    }
    ASSERT_GE(shots, 2);
    EXPECT_EQ(animator->TriggerCount("tTowerFire"), shots);
    EXPECT_LT(smallest, 0.95f) << "the recoil shows in the frame of the shot";
    Steps(30);
    EXPECT_FLOAT_EQ(body.localScale().x, 1) << "and springs back";

    // The state dump tells both.
    nlohmann::json fields;
    animator->DumpState(fields);
    EXPECT_EQ(fields["animatorParameters"]["UpgradeStage"], 1);
    // Compared with the present trigger count and not with shots, since the 30 steps after the
    // loop may have brought another shot.
    EXPECT_EQ(fields["animatorTriggersSet"]["tTowerFire"], animator->TriggerCount("tTowerFire"));
}

}  // namespace
