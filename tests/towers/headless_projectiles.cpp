// Shells flying in a working level, in fixed steps: their flight laws (arrival, height, shadow,
// weave, homing), their impacts, the de-duplicated explosions and the camera count, the sound
// limits, the trails' thinning, and the linger and return to their pools.
#include <gtest/gtest.h>

#include <cmath>

#include "ShellFixture.h"

namespace {

using Projectiles = ShellLevelTest;

TEST_F(Projectiles, AMortarShellLandsExactlyOnItsPointAndStrikesInTheFollowingStep) {
    UnitEnemy* e = Enemy({0, 9}, 1000);
    // The enemy stands on the very point of impact, where the blast has no falloff, so the full
    // 100 is taken from its 1000.
    auto* shell = Shell<WMortal>("WeaponMortal", {0, 0}, {0, 9}, {{"WeaponVelosity", 9}, {"Power", 100}, {"FireRadiusWeapon", 2}});
    shell->Main();
    ASSERT_EQ(shell->status(), UnitStatus::Working);
    // 9 units at 9 a second: 0.18 a step. It strikes in the step after the one that brought it
    // within a step's distance (+0.0001) of its point: the 51st when the 50th lands exactly on
    // it, the 50th when the float sums leave it a hair more than one step short after 49.
    int struck = 0;
    // Holds the place from which the latest step began. After the loop that is where the shell
    // stood when it struck, which is what the distance check needs. The cap of 60 steps ends the
    // loop if the shell never lands.
    Vec2 before{};
    while (shell->status() == UnitStatus::Working && struck < 60) {
        before = shell->VirtualPosition;
        Steps(1);
        ++struck;
    }
    EXPECT_GE(struck, 50);
    EXPECT_LE(struck, 51);
    EXPECT_LE(Vec2::Distance(before, {0, 9}), 0.1801f) << "it was within a step of its point when it struck";
    // A strike in step 51 means 50 steps of flight, or 1.00 s; a strike in step 50 means 0.98 s.
    EXPECT_NEAR(shell->LifeTime, 0.02f * static_cast<float>(struck - 1), 1e-4f) << "the striking step adds no flight time";
    EXPECT_NEAR(e->HealthCurrent, 900, 1e-3f);
    EXPECT_EQ(e->WeaponEnemyType, WEAPON_TYPE::MORTAL);
}

// With no way to go, the distance of 0 is already within one step, so there is no flight step
// before the strike.
TEST_F(Projectiles, ANewShellStartedOnItsTargetStrikesInItsFirstStep) {
    UnitEnemy* e = Enemy({3, 3}, 1000);
    auto* shell = Shell<WMortal>("WeaponMortal", {3, 3}, {3, 3}, {{"WeaponVelosity", 9}, {"Power", 100}, {"FireRadiusWeapon", 2}});
    shell->Main();
    Steps(1);
    EXPECT_NE(shell->status(), UnitStatus::Working);
    EXPECT_NEAR(e->HealthCurrent, 900, 1e-3f);
}

// FireRadiusWeapon is left out of the shell's values on purpose. The enemy stands on the point of
// impact and still keeps all its health, while the explosion entry shows that the end itself was
// carried out.
TEST_F(Projectiles, AMortarShellWithoutABlastRadiusExplodesWithoutDamage) {
    UnitEnemy* e = Enemy({0, 1}, 1000);
    auto* shell = Shell<WMortal>("WeaponMortal", {0, 0}, {0, 1}, {{"WeaponVelosity", 9}, {"Power", 100}});
    shell->Main();
    RunUntilStruck(shell);
    EXPECT_EQ(e->HealthCurrent, 1000);
    EXPECT_EQ(level->ExplosionDataPool.size(), 1u) << "it still explodes";
}

// The drawn scale and shadow of a flying shell follow its kind's height law of the share u of the
// way its drawn body has come.
TEST_F(Projectiles, TheHeightLawsScaleTheBodyAndMoveTheShadow) {
    // A height law turns the share u of the way into a factor k. The drawn scale is k held between
    // lo and hi; the shadow's offset uses k as it is.
    struct Case {
        const char* templateName;
        float (*law)(float u);
        float lo, hi;
    };
    // The mortar's k falls from 1.5 to 0.5: its scale stays at 1 up to u = 0.5, reaches 0.7 at u =
    // 0.8 and stays there. The tornado's k is about 0.31 at both ends, drawn as 0.45, and rises to
    // 1 at u = 0.5.
    const Case cases[] = {
        {"WeaponMortal", [](float u) { return 1.5f - u; }, 0.7f, 1},
        {"WeaponTornado", [](float u) { return std::sqrt(std::fabs(1 - (1.9f * u - 0.95f) * (1.9f * u - 0.95f))); }, 0.45f,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        Weapon* shell = nullptr;
        if (std::string(c.templateName) == "WeaponMortal") {
            auto* m = Shell<WMortal>(c.templateName, {0, 0}, {0, 10}, {{"WeaponVelosity", 5}});
            m->Main();
            shell = m;
        } else {
            auto* t = Shell<WTornado>(c.templateName, {0, 0}, {0, 10}, {{"WeaponVelosity", 5}});
            // The range must be set before Main, which derives the weave's reference from it.
            t->MaxTargetDistance = 10;
            t->Main();
            shell = t;
        }
        float smallest = 2, largest = 0;
        int checked = 0;
        while (shell->status() == UnitStatus::Working) {
            Steps(1);
            // The step that strikes also ends the flight, so the body and shadow are no longer
            // measured after it.
            if (shell->status() != UnitStatus::Working) break;
            Vec2 drawn = shell->transform().position();
            // The share is taken from the drawn position, not from VirtualPosition, because the
            // law follows the body as it is seen.
            float u = Vec2::Distance({0, 0}, drawn) / 10;
            float k = c.law(u);
            float s = shell->ModelObject->transform().localScale().x;
            EXPECT_NEAR(s, Mathf::Clamp(k, c.lo, c.hi), 1e-4f) << "u = " << u;
            EXPECT_NEAR(shell->ModelObjectShadow->transform().localScale().x, s, 1e-6f);
            Vec2 shadow = shell->ModelObjectShadow->transform().position();
            // Here k is not clamped. For a mortar shell at u = 0.9 the scale is held at 0.7, but
            // the shadow lies at 0.6 of OffsetShadow, so the shadow keeps closing in after the
            // body has stopped shrinking.
            Vec2 expected = shell->ModelObject->transform().position() + Vec2{1, -1} * (shell->OffsetShadow * k);
            EXPECT_NEAR(shadow.x, expected.x, 1e-4f);
            EXPECT_NEAR(shadow.y, expected.y, 1e-4f);
            smallest = std::min(smallest, s);
            largest = std::max(largest, s);
            ++checked;
        }
        // Without this, a shell that struck at once would pass with nothing measured. Ten units at
        // 5 a second are 0.1 a step, so about 100 samples are expected.
        EXPECT_GT(checked, 50);
        EXPECT_NEAR(smallest, c.lo, 0.06f) << "reaches its smallest size near the end";
        EXPECT_NEAR(largest, 1, 0.02f);
    }
}

// At 6 units a second the 40 steps cover 4.8 of the 8 units, so the missile is in flight for the
// whole loop.
TEST_F(Projectiles, AMissileKeepsItsScaleAndItsShadowAtAFixedOffset) {
    UnitEnemy* e = NamedEnemy("Tank 1", {0, 8});
    auto* missile = Shell<WMissile>("WeaponMissle", {0, 0}, {0, 8}, {{"WeaponVelosity", 6}, {"Power", 10}, {"ArmorDestructionForce", 0}});
    missile->SetTargetEnemy(e);
    missile->SetHomingTarget(e);
    missile->Main();
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        EXPECT_EQ(missile->ModelObject->transform().localScale().x, 1);
        Vec2 shadow = missile->ModelObjectShadow->transform().position();
        Vec2 expected = missile->ModelObject->transform().position() + Vec2{1, -1} * 0.4f;
        EXPECT_NEAR(shadow.x, expected.x, 1e-4f);
        EXPECT_NEAR(shadow.y, expected.y, 1e-4f);
    }
}

TEST_F(Projectiles, ATornadoWeavesToTheSideOfItsOffsetAndArrivesOnItsPoint) {
    std::vector<float> sides;
    for (float side : {1.f, -1.f}) {
        auto* shell = Shell<WTornado>("WeaponTornado", {0, 0}, {0, 10}, {{"WeaponVelosity", 5}});
        // The offset's direction picks the side of the weave. Both it and the range are set before
        // Main so that the flight starts with them.
        shell->offsetMissleVector = {side, 0};
        shell->MaxTargetDistance = 10;
        shell->Main();
        EXPECT_NEAR(shell->MaxTargetDistance, 12.5f, 1e-5f) << "the weave's reference is 1.25 times the range";
        float widest = 0;
        int steps = 0;
        // A straight flight would take about 100 steps. The cap leaves room for the longer weaving
        // path and still ends the loop if the shell circles its point without arriving.
        while (shell->status() == UnitStatus::Working && steps < 400) {
            Steps(1);
            ++steps;
            // Compares sizes but keeps the sign, so that the two flights can be told apart by side
            // and not only by width.
            if (std::fabs(shell->VirtualPosition.x) > std::fabs(widest)) widest = shell->VirtualPosition.x;
        }
        EXPECT_NE(shell->status(), UnitStatus::Working) << "it arrives (no weave within its last unit)";
        EXPECT_LE(Vec2::Distance(shell->VirtualPosition, {0, 10}), 0.1001f) << "it ends within a step of its target point";
        EXPECT_GT(std::fabs(widest), 0.3f);
        sides.push_back(widest);
    }
    EXPECT_LT(sides[0] * sides[1], 0) << "opposite offsets weave to opposite sides";
}

TEST_F(Projectiles, AHellFireTornadoBlastsThreeTimesAsWideAndHard) {
    // The damage is p × (1 − d / r). The plain blast gives 60 × (1 − 1/2) = 30 at 1 unit and
    // nothing at 4. With hell fire r is 6 and p is 180, which gives 150 at 1 unit and 60 at 4.
    struct Case {
        bool hellFire;
        float expectedNear, expectedFar;
    };
    // r = 2, p = 60; the far enemy is 4 units away: outside the plain blast, inside the tripled one.
    for (const Case& c : {Case{false, 30, 0}, Case{true, 3 * 60 * (1 - 1.f / 6), 3 * 60 * (1 - 4.f / 6)}}) {
        SCOPED_TRACE(c.hellFire);
        // Drops the enemies of the case before, which stand on the same spots, so that this blast
        // has only its own pair as targets.
        level->TargetListGround.clear();
        UnitEnemy* nearE = Enemy({1, 5}, 1000);
        UnitEnemy* farE = Enemy({4, 5}, 1000);
        // The shell starts 0.01 short of its point, well within one step, so the weave has no part
        // in where the blast falls.
        auto* shell = Shell<WTornado>("WeaponTornado", {0, 4.99f}, {0, 5}, {{"WeaponVelosity", 5}, {"Power", 60}, {"FireRadiusWeapon", 2}});
        shell->isHellFire = c.hellFire;
        shell->Main();
        RunUntilStruck(shell);
        EXPECT_NEAR(1000 - nearE->HealthCurrent, c.expectedNear, 1e-2f);
        EXPECT_NEAR(1000 - farE->HealthCurrent, c.expectedFar, 1e-2f);
    }
}

TEST_F(Projectiles, AHellFireTornadoShowsARingOfThreeToFiveExplosionsAtTwiceItsBlastRadius) {
    for (int seed = 1; seed <= 12; ++seed) {
        // The number of points and their shifts are drawn at random; twelve fixed seeds give
        // varied rings that come out the same on every run.
        Random::InitState(seed);
        std::vector<Vec2> ring = WTornado::HellFireRingPoints({2, 3}, 1.5f);
        EXPECT_GE(ring.size(), 3u);
        EXPECT_LE(ring.size(), 5u);
        for (size_t i = 0; i < ring.size(); ++i) {
            // The points are spread evenly over the full turn by their index, so a ring of 4 has
            // one at each quarter turn, the first at angle 0.
            float theta = static_cast<float>(i) * 2 * Mathf::PI / static_cast<float>(ring.size());
            // The circle's radius is twice the blast radius: 2 × 1.5 = 3.
            Vec2 onCircle = Vec2{2, 3} + Vec2{std::cos(theta), std::sin(theta)} * 3;
            // Each coordinate may be shifted by up to 0.4 on its own, so a point lies in a square
            // around its place on the circle, not in a disc.
            EXPECT_LE(std::fabs(ring[i].x - onCircle.x), 0.4f + 1e-5f);
            EXPECT_LE(std::fabs(ring[i].y - onCircle.y), 0.4f + 1e-5f);
        }
    }
    // The ring goes through the level's explosion dispatch: after their time every explosion
    // is back in the mortar pool, one for a plain end and one more for each of the ring's.
    for (bool hellFire : {false, true}) {
        SCOPED_TRACE(hellFire);
        // Emptied so that its size at the end counts only this shell's explosions.
        level->ExplosionMortalPool.clear();
        // The two shells end 20 units apart, so the first one's explosion entry cannot hide an
        // explosion of the second.
        float x = hellFire ? 20.f : 0.f;
        auto* shell = Shell<WTornado>("WeaponTornado", {x, 0}, {x, 0.01f},
                                      {{"WeaponVelosity", 5}, {"Power", 1}, {"FireRadiusWeapon", 1.5f}});
        Quiet(shell);
        shell->isHellFire = hellFire;
        shell->Main();
        RunUntilStruck(shell);
        // Four seconds, enough for the explosions to play out. They are counted in the pool, so
        // one still playing would be missed.
        Steps(200);
        size_t made = level->ExplosionMortalPool.size();
        if (hellFire) {
            // One explosion for the shell's own end and 3 to 5 for the ring make 4 to 6.
            EXPECT_GE(made, 4u);
            EXPECT_LE(made, 6u);
        } else {
            EXPECT_EQ(made, 1u);
        }
    }
}

TEST_F(Projectiles, AHomingMissileChasesItsEnemyAndHitsItAlone) {
    UnitEnemy* e = NamedEnemy("Tank 1", {0, 8}, 1000);
    UnitEnemy* bystander = Enemy({0.2f, 8}, 1000);
    auto* missile = Shell<WMissile>("WeaponMissle", {0, 0}, {0, 8}, {{"WeaponVelosity", 8}, {"Power", 40}, {"ArmorDestructionForce", 0}});
    missile->SetTargetEnemy(e);
    missile->SetHomingTarget(e);
    // Stands for the reservation a tower makes when it fires: the missile's own power, which the
    // hit must take off again.
    e->theoreticalDamage = 40;
    missile->Main();
    // 20 steps of 0.16 bring the missile 3.2 units along its 8, so it must turn in mid-flight when
    // the enemy moves.
    Steps(20);
    // The enemy drives off sideways; the missile follows its drawn position.
    e->VirtualPosition = {6, 8};
    e->transform().SetPosition({6, 8});
    RunUntilStruck(missile);
    // It strikes once within one step (0.16) of the point it chases.
    EXPECT_LE(Vec2::Distance(missile->VirtualPosition, {6, 8}), 0.1601f);
    EXPECT_LT(Vec2::Distance(missile->TargetPoint, {6, 8}), 1e-5f);
    EXPECT_NEAR(e->HealthCurrent, 960, 1e-3f);
    EXPECT_EQ(e->theoreticalDamage, 0) << "its reservation is given back";
    EXPECT_EQ(e->WeaponEnemyType, WEAPON_TYPE::MISSLE);
    EXPECT_EQ(bystander->HealthCurrent, 1000) << "no area damage";
}

// Neither target setter is called, so the missile has nothing to chase. It ends where it started,
// not at its TargetPoint, and the enemy half a unit away is left alone because a missile has no
// blast.
TEST_F(Projectiles, AMissileWithoutAnEnemyStrikesAtOnceAndHurtsNobody) {
    UnitEnemy* e = Enemy({0, 0.5f}, 1000);
    auto* missile = Shell<WMissile>("WeaponMissle", {0, 0}, {0, 5}, {{"WeaponVelosity", 8}, {"Power", 40}, {"ArmorDestructionForce", 0}});
    missile->Main();
    Steps(1);
    EXPECT_NE(missile->status(), UnitStatus::Working);
    EXPECT_EQ(missile->VirtualPosition, (Vec2{0, 0}));
    EXPECT_EQ(e->HealthCurrent, 1000);
}

TEST_F(Projectiles, AMissileWhoseEnemyDiedStillGivesBackItsReservation) {
    UnitEnemy* e = NamedEnemy("Tank 1", {0, 4}, 1000);
    auto* missile = Shell<WMissile>("WeaponMissle", {0, 0}, {0, 4}, {{"WeaponVelosity", 8}, {"Power", 40}, {"ArmorDestructionForce", 0}});
    missile->SetTargetEnemy(e);
    missile->SetHomingTarget(e);
    e->theoreticalDamage = 30;  // less than the missile carries: the count stops at 0
    missile->Main();
    // Five steps cover 0.8 of the 4 units, so the enemy dies while the missile is well short of
    // it.
    Steps(5);
    e->HealthCurrent = 0;
    e->SetStatus(UnitStatus::Remove);
    RunUntilStruck(missile);
    EXPECT_LE(Vec2::Distance(missile->VirtualPosition, {0, 4}), 0.1601f) << "it flies on to the dead enemy";
    // The hit on a dead enemy must not push its health below 0.
    EXPECT_EQ(e->HealthCurrent, 0);
    EXPECT_EQ(e->theoreticalDamage, 0);
}

// A homing shell must not chase, hurt or unreserve a unit that went back to its pool and came out
// again as another enemy: it flies on to the point where it last saw its own.
TEST_F(Projectiles, AHomingShellDropsAnEnemyThatWasReusedAsAnotherUnit) {
    struct Case {
        const char* name;
        bool tornado;
    };
    for (const Case& c : {Case{"missile", false}, Case{"tornado", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases place their enemy on the same spot, so the list is emptied to keep the first
        // one's out of the second flight.
        level->TargetListGround.clear();
        UnitEnemy* e = NamedEnemy("Tank 1", {0, 8}, 1000);
        Weapon* shell = nullptr;
        if (c.tornado) {
            auto* t = Shell<WTornado>("WeaponTornado", {0, 0}, {0, 8},
                                      {{"WeaponVelosity", 6}, {"Power", 40}, {"CountShots", 3}, {"FireRadiusWeapon", 0.5f}});
            t->SetHomingTarget(e);
            t->MaxTargetDistance = 8;
            t->Main();
            shell = t;
        } else {
            auto* m = Shell<WMissile>("WeaponMissle", {0, 0}, {0, 8}, {{"WeaponVelosity", 6}, {"Power", 40}, {"ArmorDestructionForce", 0}});
            m->SetTargetEnemy(e);
            m->SetHomingTarget(e);
            m->Main();
            shell = m;
        }
        // 40 × 3 is what the tornado's tower would reserve. It is set after the launch and
        // replaced below, once the unit is another enemy.
        e->theoreticalDamage = 120;
        Steps(10);
        // Must be read before the reuse moves the unit to its new place, since it is the point the
        // shell has to remember.
        Vec2 lastSeen = e->transform().position();
        // It dies, goes to its pool and comes out as a new unit elsewhere, with a new reservation.
        e->SetStatus(UnitStatus::Remove);
        Reuse(e, "Tank 7", {30, 30});
        // A small amount that a wrong give-back would show at once: taking off 40 or 120 would
        // bring it down to 0.
        e->theoreticalDamage = 15;
        RunUntilStruck(shell);
        EXPECT_LT(Vec2::Distance(shell->TargetPoint, lastSeen), 1e-5f) << "it keeps the point where it last saw it";
        EXPECT_LE(Vec2::Distance(shell->VirtualPosition, lastSeen), 0.1201f) << "and strikes within a step of it";
        EXPECT_FALSE(shell->Target) << "the target is dropped";
        EXPECT_EQ(e->HealthCurrent, e->HealthFull) << "the new unit is not hurt";
        EXPECT_EQ(e->theoreticalDamage, 15) << "the new unit's reservation is not touched";
    }
}

// The tornado gives back its power times its shots, 40 × 3 = 120, and not just the power of one
// shell. From 127 that leaves the 7 that belong to another shell.
TEST_F(Projectiles, AHomingTornadoGivesBackExactlyWhatItsTowerReserved) {
    UnitEnemy* e = NamedEnemy("Tank 1", {0, 6}, 50);
    auto* t = Shell<WTornado>("WeaponTornado", {0, 0}, {0, 6}, {{"WeaponVelosity", 6}, {"Power", 40}, {"CountShots", 3}, {"FireRadiusWeapon", 1}});
    t->SetHomingTarget(e);
    t->MaxTargetDistance = 6;
    e->theoreticalDamage = 120 + 7;  // the tower's full power, plus another shell's share
    t->Main();
    RunUntilStruck(t);
    EXPECT_NEAR(e->theoreticalDamage, 7, 1e-3f);
    EXPECT_LT(e->HealthCurrent, 50) << "a reservation covering its health does not spare it its own blast";
}

TEST_F(Projectiles, ExplosionsCloseInSpaceAndTimeShowOncePerSpotButAllCountForTheCamera) {
    // Shells that linger 3 s after their end (their launch clip), holding their entries that long.
    auto launch = [&](Vec2 at) {
        // The start and the target are the same point, so each shell strikes in its first step and
        // the time between ends is set by the steps alone.
        auto* shell = Shell<WMortal>("WeaponMortal", at, at, {{"WeaponVelosity", 9}, {"Power", 1}, {"FireRadiusWeapon", 1}});
        Quiet(shell);
        shell->sndFXFire->SetClip(Clip(3));
        shell->Main();
        return shell;
    };
    launch({0, 0});
    Steps(1);
    ASSERT_EQ(level->ExplosionDataPool.size(), 1u);
    // The distance is √(0.04 + 0.01), about 0.22.
    launch({0.2f, 0.1f});  // within 0.3, within 2 s
    Steps(1);
    EXPECT_EQ(level->ExplosionDataPool.size(), 1u) << "no second entry";
    launch({0.5f, 0});  // far enough
    Steps(1);
    EXPECT_EQ(level->ExplosionDataPool.size(), 2u);
    // The hidden explosion is counted too: three ends, though only two entries.
    EXPECT_EQ(camera->accumExplosionsPerSeconds, 3) << "every end counts for the camera";
    // More than 2 s later the first spot shows again, its old entry still held.
    Steps(100);
    // The spot is 0.1 from the first entry but 0.4 from the one at 0.5, so only the first could
    // hide it, and that one is now too old.
    launch({0.1f, 0});
    Steps(1);
    EXPECT_EQ(level->ExplosionDataPool.size(), 3u) << "an entry older than 2 s does not hide a new explosion";
    // Each release takes its own entry away.
    Steps(200);
    EXPECT_EQ(level->WeaponMortalPool.size(), 4u);
    EXPECT_TRUE(level->ExplosionDataPool.empty());
}

TEST_F(Projectiles, AnExplosionEntryHidesNearbyEndsForItsWholeWindowAfterItsShellIsGone) {
    // The first shell lingers 0.38 s after its end (its launch clip) and is then back in its pool;
    // its entry still hides an end 0.2 units away for 2 s.
    struct Case {
        // Seconds from the first end to the launch of the second. At 0.1 the first shell still
        // lingers; at 0.5 and 1.9 it is in its pool but its entry still counts; at 2.1 the entry
        // has run out and a second explosion shows.
        float secondAfter;
        size_t explosions;
    };
    for (Case c : {Case{0.1f, 1}, Case{0.5f, 1}, Case{1.9f, 1}, Case{2.1f, 2}}) {
        SCOPED_TRACE(c.secondAfter);
        level->ExplosionMortalPool.clear();
        // The cases share the same spots, so an entry left from the case before would hide this
        // one's first explosion.
        level->ExplosionDataPool.clear();
        auto end = [&](Vec2 at) {
            auto* shell = Shell<WMortal>("WeaponMortal", at, at, {{"WeaponVelosity", 9}, {"Power", 1}, {"FireRadiusWeapon", 1}});
            Quiet(shell);
            shell->sndFXFire->SetClip(Clip(0.38f));
            shell->Main();
            return shell;
        };
        WMortal* first = end({4, 4});
        Steps(1);
        // Rounded because the division may come out just under a whole number, and a plain cast
        // would then lose a step: 1.9 / 0.02 has to give 95.
        Steps(static_cast<int>(std::lround(c.secondAfter / 0.02f)));
        // The shell needs its 0.38 s of linger first, so the 0.1 case skips this check.
        if (c.secondAfter > 0.4f) {
            EXPECT_FALSE(first->gameObject()->activeSelf()) << "the first shell is back in its pool";
        }
        end({4.2f, 4});
        Steps(1);
        Steps(200);
        EXPECT_EQ(level->ExplosionMortalPool.size(), c.explosions) << "explosions shown";
    }
}

TEST_F(Projectiles, LaunchSoundsAreLimitedExceptForMortarAndTornadoShells) {
    // With 25 launch sounds already counted a missile stays silent, while mortar and tornado
    // shells play regardless and still add themselves to the count.
    level->Dictionary_SoundExplosionCount[UNIT_TYPE::TOWER] = 25;
    struct Case {
        const char* templateName;
        bool sounds;
    };
    int expectedCount = 25;
    for (const Case& c : {Case{"WeaponMissle", false}, Case{"WeaponMortal", true}, Case{"WeaponTornado", true}}) {
        SCOPED_TRACE(c.templateName);
        GameObject* object = Templates::Instantiate(c.templateName, {0, 0});
        auto* shell = object->GetComponent<Weapon>();
        shell->TargetPoint = {0, 5};
        shell->Dictionary_CurrentValue["WeaponVelosity"] = 5;
        if (auto* m = dynamic_cast<WMortal*>(shell)) m->wAirStrike = false;
        // A shell with no launch sound would be silent for that reason and prove nothing about the
        // limit.
        ASSERT_FALSE(shell->soundLaunch.empty());
        shell->Init();
        EXPECT_EQ(shell->isPlayFireWeapon, c.sounds);
        // The count goes from 25 to 26 when the shell sounds and back to 25 on its release; a
        // silent shell leaves it alone both times.
        if (c.sounds) ++expectedCount;
        EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::TOWER], expectedCount);
        shell->ReleaseWeapon();
        if (c.sounds) --expectedCount;
        EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::TOWER], expectedCount) << "the release gives it back";
        // A second release must not take off a sound that was already given back, or the count
        // would drift below the sounds that are playing.
        shell->ReleaseWeapon();
        EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::TOWER], expectedCount) << "once";
    }
}

TEST_F(Projectiles, ExplosionSoundsAreLimitedForTowerShellsOnly) {
    Tower* owner = Built("TOWER_HOWITZER", {30, 30});
    struct Case {
        const char* name;
        const char* templateName;
        bool towerShell;
        bool hellFire;
        bool sounds;
        // Only the last row sets this; the others leave it out and get false.
        bool towerSoldInFlight = false;
    };
    const Case cases[] = {
        {"tower mortar shell", "WeaponMortal", true, false, false},
        {"tower missile", "WeaponMissle", true, false, false},
        {"tower tornado", "WeaponTornado", true, false, false},
        {"hell-fire tornado", "WeaponTornado", true, true, true},
        {"hell-fire mortar shell", "WeaponMortal", true, true, true},
        {"strike's mortar shell", "WeaponMortal", false, false, true},
        {"shell of a tower sold in its flight", "WeaponMissle", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five counted sounds are enough to silence a plain tower shell. The hell-fire shells and
        // the strike's shell play all the same and make it 6.
        level->Dictionary_SoundExplosionCount[UNIT_TYPE::WEAPON] = 5;
        GameObject* object = Templates::Instantiate(c.templateName, {0, 0});
        auto* shell = object->GetComponent<Weapon>();
        if (auto* m = dynamic_cast<WMortal*>(shell)) m->wAirStrike = false;
        shell->soundExplode.clear();
        shell->soundLaunch.clear();
        // The launch clip and both trails are taken away so that the explosion's 1.5 s clip is the
        // only thing that can add to the linger measured below.
        shell->sndFXFire->SetClip(std::shared_ptr<AudioClip>());
        shell->sndFXExplosion->SetClip(Clip(1.5f));
        shell->particleFlame = nullptr;
        shell->particleSmoke = nullptr;
        shell->TowerOwner = c.towerShell ? owner : nullptr;
        shell->isHellFire = c.hellFire;
        shell->Init();
        // The owner goes after Init and before the end. The shell must still be limited as a
        // tower's shell, although TowerOwner is empty by the time its explosion sound is decided.
        if (c.towerSoldInFlight) shell->TowerOwner = nullptr;
        shell->RemoveWeapon(true);
        EXPECT_EQ(shell->isPlayExplosionWeapon, c.sounds);
        EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::WEAPON], c.sounds ? 6 : 5);
        EXPECT_NEAR(shell->DisableDelayTimeLeft, c.sounds ? 1.5f : 0, 1e-4f) << "a silent explosion adds no linger";
        shell->ReleaseWeapon();
        EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::WEAPON], 5);
        GameObject::Destroy(object);
        Steps(1);
    }
}

TEST_F(Projectiles, TrailsAreHalvedBeyondTwoHundredLiveTornadoesAndEmptyWithSmokeOff) {
    auto start = [&]() {
        auto* shell = Shell<WTornado>("WeaponTornado", {0, 0}, {0, 5}, {{"WeaponVelosity", 5}});
        shell->Main();
        return shell;
    };
    WTornado* full = start();
    ParticleSystem* dust = full->particleSmoke.Get();
    ASSERT_NE(dust, nullptr);
    // The first shell starts below the limit, so its values are the full ones against which the
    // halved trail is measured.
    float lifetime = full->Smoke_startLifetime;
    float rate = full->Smoke_emissionRate;
    int count = static_cast<int>(full->Smoke_maxParticles);
    EXPECT_GT(lifetime, 0);
    EXPECT_EQ(dust->main.startLifetime.constantMax, lifetime);
    EXPECT_TRUE(dust->isPlaying());
    level->LifeWeaponTornadoCount = 200;  // this one makes 201
    WTornado* thin = start();
    ParticleSystem* thinDust = thin->particleSmoke.Get();
    EXPECT_EQ(level->LifeWeaponTornadoCount, 201);
    EXPECT_NEAR(thinDust->main.startLifetime.constantMax, lifetime / 2, 1e-6f);
    EXPECT_NEAR(thinDust->emission.rateOverTime.constantMax, rate / 2, 1e-6f);
    // Half the count is cut to a whole number, so an odd maximum loses the odd particle: 25 would
    // give 12.
    EXPECT_EQ(thinDust->main.maxParticles, static_cast<int>(0.5f * static_cast<float>(count)));
    // Switched off before the missile starts, because its trails are set up from this setting at
    // the start. It empties the flame as well as the smoke.
    dataManager->UserData.EnableSmoke = false;
    auto* missile = Shell<WMissile>("WeaponMissle", {0, 0}, {0, 5}, {{"WeaponVelosity", 5}});
    missile->Main();
    for (ParticleSystem* trail : {missile->particleSmoke.Get(), missile->particleFlame.Get()}) {
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->main.maxParticles, 0);
        EXPECT_EQ(trail->emission.rateOverTime.constantMax, 0);
    }
}

TEST_F(Projectiles, AShellWithoutTrailsOrClipsReturnsToItsPoolInTheFrameOfItsRemoval) {
    auto* shell = Shell<WMortal>("WeaponMortal", {0, 0}, {0, 0.1f}, {{"WeaponVelosity", 9}, {"Power", 1}});
    Quiet(shell);
    shell->Main();
    Steps(1);  // it reaches its point
    // The first step only brings the shell to its point, so it is not yet released.
    EXPECT_TRUE(level->WeaponMortalPool.empty());
    Steps(1);  // it strikes, and its frame removes it
    EXPECT_EQ(shell->status(), UnitStatus::Remove);
    ASSERT_EQ(level->WeaponMortalPool.size(), 1u);
    EXPECT_EQ(level->WeaponMortalPool.front().Get(), shell);
    EXPECT_FALSE(shell->gameObject()->activeSelf());
}

TEST_F(Projectiles, AShellLingersForItsLongestTrailOrClipBeforeItReturns) {
    auto* shell = Shell<WMissile>("WeaponMissle", {0, 0}, {0, 0.1f}, {{"WeaponVelosity", 9}, {"Power", 1}, {"ArmorDestructionForce", 0}});
    shell->soundLaunch.clear();
    shell->soundExplode.clear();
    shell->sndFXExplosion->SetClip(std::shared_ptr<AudioClip>());
    // The clip is the longest thing left to wait for, so it alone sets the time of the return.
    shell->sndFXFire->SetClip(Clip(1.2f));  // longer than the trails
    shell->Main();
    EXPECT_EQ(level->LifeWeaponMissleCount, 1);
    // With no enemy set the missile strikes in its first step, which starts the linger.
    Steps(1);
    EXPECT_EQ(shell->status(), UnitStatus::Remove);
    EXPECT_FALSE(shell->ModelObject->activeSelf()) << "the body is hidden at once";
    EXPECT_FALSE(shell->particleSmoke->isEmitting());
    // With the step above this makes 56 steps, 1.12 s, still under the clip's 1.2 s. The five
    // steps after it pass that mark.
    Steps(55);
    EXPECT_TRUE(level->WeaponMisslePool.empty()) << "still lingering after 1.12 s";
    Steps(5);
    ASSERT_EQ(level->WeaponMisslePool.size(), 1u);
    EXPECT_EQ(level->LifeWeaponMissleCount, 0);
}

TEST_F(Projectiles, AReusedShellAppendsANewNumberToItsName) {
    auto* shell = Shell<WMortal>("WeaponMortal", {0, 0}, {0, 0.1f}, {{"WeaponVelosity", 9}, {"Power", 1}});
    Quiet(shell);
    shell->Main();
    EXPECT_EQ(shell->UniqueName(), "WeaponMortal1");
    EXPECT_EQ(shell->gameObject()->name(), "WeaponMortal1");
    Steps(2);
    ASSERT_FALSE(level->WeaponMortalPool.empty());
    // The shell is taken out of its pool by hand, made active and removed from the list, before
    // Main starts it a second time.
    shell->gameObject()->SetActive(true);
    level->WeaponMortalPool.clear();
    shell->TargetPoint = {0, 0.2f};
    shell->Main();
    // The new number 2 goes behind the whole old name, its 1 included, so the result reads 12 and
    // is not the twelfth shell.
    EXPECT_EQ(shell->UniqueName(), "WeaponMortal12");
}

TEST_F(Projectiles, AShellDestroyedInItsPoolGivesNothingBackTwice) {
    auto* shell = Shell<WTornado>("WeaponTornado", {0, 0}, {0, 0.1f}, {{"WeaponVelosity", 9}, {"Power", 1}});
    Quiet(shell);
    shell->Main();
    EXPECT_EQ(level->LifeWeaponTornadoCount, 1);
    RunUntilStruck(shell);
    Steps(1);
    ASSERT_EQ(level->WeaponTornadoPool.size(), 1u);
    // The live count went down when the shell returned to its pool. Destroying the shell
    // afterwards must leave it at 0 and not take it to −1.
    EXPECT_EQ(level->LifeWeaponTornadoCount, 0);
    GameObject::Destroy(shell->gameObject());
    Steps(1);
    EXPECT_EQ(level->LifeWeaponTornadoCount, 0);
    // The entry stays in the pool after its shell is gone, so whoever takes a shell from there has
    // to test the reference first.
    EXPECT_FALSE(level->WeaponTornadoPool.front()) << "the pool's reference reads empty";
}

}  // namespace
