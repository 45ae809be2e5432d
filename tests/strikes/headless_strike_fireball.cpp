// The lightning fireball and its strike in a working test level: whom a volley chooses and how it
// shares its power, its cadence and life in working time, its final blast and the picture of it,
// where the strike drops its fireballs and its charge law, the fireballs in the tower registry
// (named by the towers' counter, left out of every walk over the towers), and the strike's place
// in the wave save and the replay.
#include <cmath>

#include <filesystem>

#include "StrikeFixture.h"
#include "engine/EventBus.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/input/Vec3.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "strikes/LightningFireBallStrike.h"
#include "strikes/WLightningFireBall.h"
#include "towers/LightningRenderer.h"
#include "towers/TowerPictures.h"
#include "towers/TowerSaveHooks.h"

namespace {

using Values = std::vector<std::pair<const char*, float>>;

// Sets fireballs down with values chosen by hand, or takes those a launched strike has dropped,
// and reads the effect of their volleys and blasts from the enemies' health. Ball fills in the
// values and the radius before it registers the fireball, and the first volley comes with the
// first step after that. From then on the fireball shares the manager's registry and name counter
// with the towers, which is why several tests look at both. Rounds in one test destroy their units
// and empty the target list, or the next fireball would find the old enemies. Where positions are
// compared, the random state is set just before the launch.
struct FireBallTest : StrikeLevelTest {
    // A fireball as the strike drops it: its inputs, then registered. Not started yet.
    WLightningFireBall* Ball(Vec2 at, const Values& values, int arcs = -1) {
        GameObject* object = Templates::Instantiate(StrikeTemplates::FireBall, at, 0);
        auto* ball = object ? object->GetComponent<WLightningFireBall>() : nullptr;
        // Null when there is no template or it carries no fireball.
        if (!ball) return nullptr;
        ball->VirtualPosition = ball->TargetPoint = at;
        ball->Dictionary_CurrentValue.clear();
        for (const auto& [k, v] : values) ball->Dictionary_CurrentValue[k] = v;
        // The reach used for choosing targets is a field of its own and has to follow the radius,
        // as it does for a fireball dropped by the strike.
        if (const float* r = ball->Dictionary_CurrentValue.Find("FireRadiusWeapon")) ball->MaxTargetDistance = *r;
        // A negative number keeps the arcs of the template; 0 leaves the fireball without one.
        if (arcs >= 0) ball->lightningEffects.resize(static_cast<size_t>(arcs));
        manager->TowerCreateHandler(ball, false);
        return ball;
    }

    // Values of a fireball that strikes every half second and never wanders far.
    static Values Standard() {
        // A reload of 0.5 s is 25 steps. The delay of 100 s before moving is far longer than the
        // life of 10 s, so the distances set in a test hold.
        return {{"FireRadiusWeapon", 4}, {"LightningPower", 30}, {"Power", 100}, {"DamageCountTargets", 3},
                {"LightningLifeTime", 10}, {"LightningFireReload", 0.5f}, {"LightningDelayMoving", 100},
                {"WeaponVelosity", 1}, {"DispersionWeaponVelosity", 0}};
    }

    LightningFireBallStrike* Launch(Vec2 target, int level = 0) {
        auto* strike = Owned<LightningFireBallStrike>("STRIKE_LIGHTNING_FIREBALL");
        if (!strike) return nullptr;
        strikes->StartRoutine(strikes->DeleteStrikeBase(strike));
        strike->UpgradeLevel = level;
        strike->UpgradeStrike(static_cast<float>(level));
        strike->Launching(target);
        return strike;
    }

    std::vector<WLightningFireBall*> Dropped(LightningFireBallStrike* strike) {
        std::vector<WLightningFireBall*> out;
        // Passes over fireballs already destroyed, so the result holds the living ones in the
        // order they were dropped.
        for (const Ref<GameObject>& ref : strike->FireBalls)
            if (GameObject* o = ref.Get())
                if (auto* b = o->GetComponent<WLightningFireBall>()) out.push_back(b);
        return out;
    }

    bool Registered(const WLightningFireBall* ball) {
        // Compares the held pointer as well as the name, so another unit under the same name does
        // not count as this fireball.
        IUnitBase* const* held = manager->Dictionary_RuntimeTower.Find(ball->UniqueName());
        return held && *held == ball;
    }
};

}  // namespace

TEST(FireBallShares, ByClosenessOverTheirSumAndEqualWhenEveryOneStandsOnTheRim) {
    struct Case {
        const char* what;
        std::vector<float> distances;
        std::vector<float> shares;
    };
    // Closeness is the radius less the distance. With a radius of 4 the distances 0 and 2 give 4
    // and 2, so 4/6 and 2/6. On the rim the closeness is 0, and if everybody stands there the sum
    // is 0 as well: the equal split avoids the division by it.
    for (const Case& c : {Case{"at the centre and half way: 2 to 1", {0, 2}, {2.f / 3, 1.f / 3}},
                          Case{"one alone takes it all", {3}, {1}},
                          Case{"one on the rim takes nothing beside one inside", {4, 1}, {0, 1}},
                          Case{"all on the rim share equally", {4, 4, 4}, {1.f / 3, 1.f / 3, 1.f / 3}},
                          Case{"nobody", {}, {}}}) {
        SCOPED_TRACE(c.what);
        const std::vector<float> shares = WLightningFireBall::Shares(c.distances, 4);
        ASSERT_EQ(shares.size(), c.shares.size());
        for (size_t i = 0; i < shares.size(); ++i) {
            EXPECT_NEAR(shares[i], c.shares[i], 1e-6f) << i;
            // A division by a sum of zero would show here as a value that is not finite.
            EXPECT_TRUE(std::isfinite(shares[i]));
        }
    }
}

TEST_F(FireBallTest, AVolleyHitsWhileTheCountIsAboveZeroAndNeverMoreThanTheArcs) {
    struct Case {
        float count;
        int arcs;
        int hit;
    };
    // The smaller of the count, cut to a whole number, and the arcs decides: 5 with 3 arcs hits
    // three, 2.9 hits two, 0.5 and -1 hit nobody.
    for (Case c : {Case{5, 3, 3}, Case{2, 3, 2}, Case{3, 3, 3}, Case{2.9f, 3, 2}, Case{0, 3, 0}, Case{0.5f, 3, 0},
                   Case{-1, 3, 0}, Case{3, 0, 0}, Case{5, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", arcs " << c.arcs);
        std::vector<UnitEnemy*> enemies;
        // Five enemies from 0 to 2 away, all within the radius of 4, so the range does not limit
        // the hits.
        for (int i = 0; i < 5; ++i) enemies.push_back(Enemy({20 + 0.5f * static_cast<float>(i), 20}, 1000));
        WLightningFireBall* ball = Ball({20, 20}, Standard(), c.arcs);
        // Still in time after the registration, because the fireball reads it at its first volley
        // in the step below.
        ball->Dictionary_CurrentValue["DamageCountTargets"] = c.count;
        Steps(1);
        int hit = 0;
        float dealt = 0;
        for (UnitEnemy* e : enemies) {
            hit += e->HealthCurrent < 1000;
            dealt += 1000 - e->HealthCurrent;
        }
        EXPECT_EQ(hit, c.hit);
        EXPECT_EQ(static_cast<int>(ball->DamageTargetsList.size()), c.hit);
        // The shares add up to one, so the enemies together lose 30 whether one or three are hit.
        EXPECT_NEAR(dealt, c.hit > 0 ? 30 : 0, 1e-3f) << "a volley deals its power in all";
        int shown = 0;
        // An arc entry may be empty, so the reference is tested before its flag.
        for (const Ref<LightningRenderer>& arc : ball->lightningEffects) shown += arc && arc->isTarget;
        EXPECT_EQ(shown, c.hit) << "one arc per enemy hit";
        GameObject::Destroy(ball->gameObject());
        for (UnitEnemy* e : enemies) GameObject::Destroy(e->gameObject());
        // The next round puts its enemies on the same spot, so the old ones must leave the target
        // list as well as the map.
        level->TargetListGround.clear();
        Steps(1);
    }
}

TEST_F(FireBallTest, TheShareGoesByClosenessEqualOnTheRimAndNeverToTheDoomedOrTheFarAirIsHitToo) {
    struct Case {
        const char* what;
        std::vector<Vec2> at;
        std::vector<float> damage;
    };
    // The power of 30 is split as in the table of shares: 2/3 and 1/3 give 20 and 10, and two on
    // the rim get 15 each.
    for (const Case& c : {Case{"centre and half way share 2 to 1", {{0, 0}, {2, 0}}, {20, 10}},
                          Case{"a single enemy takes the whole power", {{1, 1}}, {30}},
                          Case{"both on the rim share equally", {{4, 0}, {0, -4}}, {15, 15}},
                          Case{"beyond the radius nothing", {{4.1f, 0}, {0, 0}}, {0, 30}}}) {
        SCOPED_TRACE(c.what);
        std::vector<UnitEnemy*> enemies;
        for (Vec2 p : c.at) enemies.push_back(Enemy(p, 1000));
        WLightningFireBall* ball = Ball({0, 0}, Standard());
        Steps(1);
        for (size_t i = 0; i < enemies.size(); ++i) EXPECT_NEAR(1000 - enemies[i]->HealthCurrent, c.damage[i], 1e-3f) << i;
        GameObject::Destroy(ball->gameObject());
        for (UnitEnemy* e : enemies) GameObject::Destroy(e->gameObject());
        level->TargetListGround.clear();
        Steps(1);
    }
    UnitEnemy* doomed = Enemy({0.5f, 0}, 100);
    // Damage already on its way equals its health, so the fireball counts it as dead and spends no
    // arc on it although it is the closest.
    doomed->theoreticalDamage = 100;
    UnitEnemy* plane = Enemy({1, 0}, 1000, PATH_TYPE::AIR);
    UnitEnemy* boat = Enemy({0, 1}, 1000, PATH_TYPE::SEA);
    Ball({0, 0}, Standard());
    Steps(1);
    EXPECT_FLOAT_EQ(doomed->HealthCurrent, 100) << "not chosen";
    EXPECT_LT(plane->HealthCurrent, 1000) << "arcs reach the air";
    EXPECT_LT(boat->HealthCurrent, 1000);
    // Only the sum is checked: the 30 went to the plane and the boat alone, with nothing kept back
    // for the doomed enemy.
    EXPECT_NEAR(2000 - plane->HealthCurrent - boat->HealthCurrent, 30, 1e-3f);
}

TEST_F(FireBallTest, ItSearchesEveryStepWhileNobodyIsOnTheMapButWaitsAReloadAfterAVolleyThatFoundNobodyInRange) {
    WLightningFireBall* alone = Ball({0, 0}, Standard());
    // With nobody on the map a search costs no reload, otherwise the enemy arriving now would have
    // to wait for it.
    Steps(5);
    UnitEnemy* arriving = Enemy({1, 0}, 1000);
    Steps(1);
    EXPECT_LT(arriving->HealthCurrent, 1000) << "found at the next step";
    GameObject::Destroy(alone->gameObject());
    GameObject::Destroy(arriving->gameObject());
    level->TargetListGround.clear();
    Steps(1);

    // On the map but out of range: this search does use up the reload.
    UnitEnemy* far = Enemy({30, 0}, 1000);
    Ball({0, 0}, Standard());
    Steps(5);
    far->VirtualPosition = {1, 0};
    int steps = 5;
    while (far->HealthCurrent >= 1000 && steps < 100) {
        Steps(1);
        ++steps;
    }
    // The first search comes at its start, before the first fixed step of its first frame.
    EXPECT_EQ(steps, 26) << "the reload's 25 steps after the first search, then the next search";
}

TEST_F(FireBallTest, VolleysComeOneReloadApartInWorkingTimeAndPausedNothingCounts) {
    // Health enough to live through every volley, so the fireball does not run out of targets.
    UnitEnemy* e = Enemy({1, 0}, 1e6f);
    WLightningFireBall* ball = Ball({0, 0}, Standard());
    Steps(1);
    EXPECT_EQ(ball->volleys, 1) << "the first volley at its first frame";
    // This brings the total to 25 steps, one short of the second volley.
    Steps(24);
    EXPECT_EQ(ball->volleys, 1);
    Steps(1);
    EXPECT_EQ(ball->volleys, 2) << "the reload's 25 steps, then the search one step after it ran out";
    const float life = ball->LifeTime;
    const float health = e->HealthCurrent;
    Work(false);
    // 6 s, twelve reloads long, yet volleys, life and health must stay as they were.
    Steps(300);
    EXPECT_EQ(ball->volleys, 2);
    EXPECT_FLOAT_EQ(ball->LifeTime, life);
    EXPECT_FLOAT_EQ(e->HealthCurrent, health);
    EXPECT_EQ(ball->status(), UnitStatus::Working);
}

TEST_F(FireBallTest, ItWandersNearItsDropPointAndBlastsWhereItStandsWhenItsLifeEndsThenLeavesTheRegistry) {
    UnitEnemy* ground = Enemy({40, 40}, 1e6f);
    UnitEnemy* plane = Enemy({40, 40}, 1e6f, PATH_TYPE::AIR);
    // The volleys have no power here, so the only damage seen is that of the final blast.
    auto values = Values{{"FireRadiusWeapon", 2}, {"LightningPower", 0}, {"Power", 100}, {"DamageCountTargets", 3},
                         {"LightningLifeTime", 6}, {"LightningFireReload", 0.5f}, {"LightningDelayMoving", 0.2f},
                         {"WeaponVelosity", 3}, {"DispersionWeaponVelosity", 1}};
    WLightningFireBall* ball = Ball({0, 0}, values);
    Ref<WLightningFireBall> ref(ball);
    ASSERT_TRUE(Registered(ball));
    // Kept aside, because the fireball may be gone when the registry is searched for it.
    const std::string name = ball->UniqueName();
    Steps(1);
    float farthest = 0;
    Vec2 last{};
    int steps = 1;
    while (ref && ref->status() == UnitStatus::Working && steps < 1000) {
        // Taken before the step, so after the loop the enemies stand beside the place where the
        // fireball was one step before its end.
        last = ref->VirtualPosition;
        farthest = std::max(farthest, Vec2::Distance(last, {0, 0}));
        // The enemies follow it, so that its blast is seen where it ends.
        ground->VirtualPosition = plane->VirtualPosition = last + Vec2{0.5f, 0};
        Steps(1);
        ++steps;
    }
    EXPECT_EQ(steps, 300) << "six seconds of life";
    EXPECT_GT(farthest, 0.5f) << "it wandered";
    EXPECT_LE(farthest, 1.5f * 2 + 0.01f) << "but stayed within 1.5 radii of its drop point";
    EXPECT_FALSE(manager->Dictionary_RuntimeTower.Contains(name)) << "left the registry with its end";
    // At 0.5 from the centre of a radius of 2 the blast deals 1 - 0.5/2 = 0.75 of its power of
    // 100. The margin of 5 covers the way the fireball goes in its last step.
    EXPECT_NEAR(1e6f - ground->HealthCurrent, 100 * 0.75f, 5) << "the blast where it stood";
    EXPECT_FLOAT_EQ(plane->HealthCurrent, 1e6f) << "the blast spares the air";
}

TEST_F(FireBallTest, ItsEndShowsItsBlastPictureStopsItsArcsAndLeavesTheSoundCountsAsTheyWere) {
    StrikeExplosions::UseFor(*level);
    // Counts of running sounds before the fireballs; they must be the same again after all three
    // are gone.
    const int launches = level->Dictionary_SoundExplosionCount[UNIT_TYPE::TOWER];
    const int blasts = level->Dictionary_SoundExplosionCount[UNIT_TYPE::WEAPON];
    Enemy({1, 0}, 1e6f);
    std::vector<Ref<WLightningFireBall>> balls;
    for (int i = 0; i < 3; ++i) {
        auto values = Standard();
        WLightningFireBall* b = Ball({static_cast<float>(i), 0}, values);
        // 1 s is 50 steps, well within the 100 the loop below allows.
        b->Dictionary_CurrentValue["LightningLifeTime"] = 1;
        balls.emplace_back(b);
    }
    Steps(1);
    // Its blast sound keeps it a second after its end.
    for (const Ref<WLightningFireBall>& b : balls) b->sndFXExplosion->SetClip(Clip(1));
    for (int i = 0; i < 100 && balls[0] && balls[0]->status() == UnitStatus::Working; ++i) Steps(1);
    for (const Ref<WLightningFireBall>& b : balls) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->status(), UnitStatus::Remove) << "removed in the frame of its end";
        for (const Ref<LightningRenderer>& arc : b->lightningEffects) EXPECT_FALSE(arc->isTarget) << "its arcs stopped";
    }
    Steps(3);
    int playing = 0;
    for (ParticleSystem* p : All<ParticleSystem>())
        if (const Transform* up = p->transform().parent();
            up && up->gameObject().name().rfind(StrikeExplosions::Lightning, 0) == 0)
            playing += p->isPlaying() && p->particleCount() > 0;
    // At least one playing system with live particles for each of the three fireballs.
    EXPECT_GE(playing, 3) << "the blast picture plays as soon as it is made";
    Steps(600);
    for (const Ref<WLightningFireBall>& b : balls) EXPECT_FALSE(b) << "destroyed after its linger";
    EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::TOWER], launches);
    EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::WEAPON], blasts);
}

TEST_F(FireBallTest, TheStrikeDropsItsFireballsAroundTheTargetOneIntervalApartAndNamesThemLikeTowers) {
    struct Case {
        float maxBomb;
        int dropped;
    };
    // The strike drops while the number dropped is below MaxBomb: 2.5 lets the third through,
    // since 2 is still below it. A volley's count of targets is cut down instead.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2.5f, 3}, Case{4, 4}}) {
        SCOPED_TRACE(c.maxBomb);
        const int before = DataManager::NumberOfTower;
        auto* strike = Owned<LightningFireBallStrike>("STRIKE_LIGHTNING_FIREBALL");
        ASSERT_NE(strike, nullptr);
        strikes->StartRoutine(strikes->DeleteStrikeBase(strike));
        // Set in the current values without an upgrade afterwards, which would work the count out
        // again from the default.
        strike->Dictionary_CurrentValue["MaxBomb"] = c.maxBomb;
        Ref<LightningFireBallStrike> ref(strike);
        const Vec2 target{3, -2};
        strike->Launching(target);
        // Rounded, because the division may come out just below the whole number and a plain cast
        // would lose a step.
        const int interval = static_cast<int>(std::lround(strike->Dictionary_CurrentValue["TimeIntervalInCycle"] / 0.02f));
        Steps(1);
        EXPECT_EQ(strike->countDropped, c.dropped > 0 ? 1 : 0) << "the first in the launch's own step";
        // One interval per fireball, and at least one, so that a strike without any is given time
        // as well.
        Steps(interval * std::max(c.dropped, 1));
        ASSERT_TRUE(ref);
        EXPECT_EQ(strike->countDropped, c.dropped);
        const std::vector<WLightningFireBall*> balls = Dropped(strike);
        ASSERT_EQ(static_cast<int>(balls.size()), c.dropped);
        const float D = strike->Dictionary_DefaultValue["DispersionRadius"];
        for (size_t i = 0; i < balls.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(Registered(balls[i]));
            EXPECT_EQ(balls[i]->UniqueName(), "WeaponLightningFireBall" + std::to_string(before + 1 + static_cast<int>(i)));
            // The first fireball may lie half the dispersion from the target on each axis, the
            // later ones a whole one.
            const float limit = i == 0 ? D / 2 : D;
            EXPECT_LE(std::fabs(balls[i]->startPoint.x - target.x), limit + 1e-4f);
            EXPECT_LE(std::fabs(balls[i]->startPoint.y - target.y), limit + 1e-4f);
            EXPECT_FLOAT_EQ(balls[i]->MaxTargetDistance, strike->Dictionary_CurrentValue["FireRadiusWeapon"]);
        }
        if (balls.size() >= 2) {
            EXPECT_FLOAT_EQ(balls[1]->startPoint.y, target.y) << "the second on the target's line";
        }
        // 1.2 s, a little more than the second the strike lingers.
        Steps(60);
        EXPECT_FALSE(ref) << "the strike goes 1 s after the wait that follows the last";
        for (WLightningFireBall* b : balls) GameObject::Destroy(b->gameObject());
        Steps(1);
    }
    Tower* next = Place("TOWER_MACHINE_GUN", {20, 20});
    EXPECT_EQ(next->UniqueName(), "TOWER_MACHINE_GUN" + std::to_string(DataManager::NumberOfTower))
        << "the towers' counter counted every fireball";
    // The rounds drop 0, 1, 3 and 4 fireballs and the tower adds one, 9 in all. Destroyed
    // fireballs do not give their numbers back.
    EXPECT_EQ(DataManager::NumberOfTower, 1 + 3 + 4 + 1);
}

TEST_F(FireBallTest, ChargeLevelsScaleBothPowersTheRadiusAndTheCountLevelsZeroAndOneKeepTheRow) {
    struct Case {
        int level;
        float power, lightning, radius, count;
    };
    // Only levels above the first count: level 3 triples both powers, widens the radius by 20
    // percent and adds two fireballs.
    for (Case c : {Case{0, 1, 1, 1, 0}, Case{1, 1, 1, 1, 0}, Case{2, 2, 2, 1.1f, 1}, Case{3, 3, 3, 1.2f, 2}}) {
        SCOPED_TRACE(c.level);
        auto* strike = Owned<LightningFireBallStrike>("STRIKE_LIGHTNING_FIREBALL");
        ASSERT_NE(strike, nullptr);
        strike->UpgradeStrike(static_cast<float>(c.level));
        auto& d = strike->Dictionary_DefaultValue;
        auto& v = strike->Dictionary_CurrentValue;
        EXPECT_FLOAT_EQ(v["Power"], d["Power"] * c.power);
        EXPECT_FLOAT_EQ(v["LightningPower"], d["LightningPower"] * c.lightning);
        EXPECT_FLOAT_EQ(v["FireRadiusWeapon"], d["FireRadiusWeapon"] * c.radius);
        EXPECT_FLOAT_EQ(v["MaxBomb"], d["MaxBomb"] + c.count);
        EXPECT_FLOAT_EQ(v["DispersionRadius"], d["DispersionRadius"]) << "the scatter stays";
    }
    // The values of the example: 10, 5, 3 and 3 at level 2.
    auto* strike = Owned<LightningFireBallStrike>("STRIKE_LIGHTNING_FIREBALL");
    // Only the defaults are changed; the current values must come from the upgrade below.
    strike->Dictionary_DefaultValue["Power"] = 10;
    strike->Dictionary_DefaultValue["LightningPower"] = 5;
    strike->Dictionary_DefaultValue["FireRadiusWeapon"] = 3;
    strike->Dictionary_DefaultValue["MaxBomb"] = 3;
    strike->UpgradeStrike(2);
    EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["Power"], 20);
    EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["LightningPower"], 10);
    EXPECT_NEAR(strike->Dictionary_CurrentValue["FireRadiusWeapon"], 3.3f, 1e-5f);
    EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["MaxBomb"], 4);
}

// Every walk over the registry that wants towers passes the fireballs it also holds by.
TEST_F(FireBallTest, PlacementSpacingTheWaveSaveShakeGroupHellFireAndTheReplaySkipTheFireballs) {
    // A buildable square around (6, 6), wide enough for a footprint.
    for (float x = 4; x <= 8; x += 0.0625f)
        for (float y = 4; y <= 8; y += 0.0625f) {
            Vec2 cell = EngineTower::GridCell({x, y}, level->GetMapSize());
            // One bit per cell, 1024 cells to a row and eight to a byte. Cell (10, 2) is number
            // 2058, which is bit 2 of byte 257.
            const long i = static_cast<long>(cell.x) + static_cast<long>(cell.y) * 1024;
            data->BinaryGrid[static_cast<size_t>(i / 8)] |= static_cast<char>(1 << (i % 8));
        }
    // Called after the bits are written, so that the placement checks below work with the new
    // square.
    manager->InitGridMap();
    Tower* gun = Built("TOWER_MACHINE_GUN", {-10, -10}, 1);
    Enemy({-9, -10}, 1e9f);
    Steps(5);
    WLightningFireBall* ball = Ball({6, 6}, Standard());
    Steps(1);
    ASSERT_TRUE(Registered(ball));
    ASSERT_EQ(manager->Dictionary_RuntimeTower.size(), 2u);

    Tower* probe = Create("TOWER_MACHINE_GUN", {6, 6});
    EXPECT_TRUE(manager->CheckSetTowerOnMap(probe, false)) << "a fireball takes no place from a tower";
    GameObject::Destroy(probe->gameObject());
    // The counter-check: with a tower on the same spot the placement is refused, so the acceptance
    // above was not due to a check that lets everything pass.
    Tower* blocker = Place("TOWER_MACHINE_GUN", {6, 6});
    Tower* second = Create("TOWER_MACHINE_GUN", {6.2f, 6});
    EXPECT_FALSE(manager->CheckSetTowerOnMap(second, false)) << "while a tower does";
    GameObject::Destroy(second->gameObject());
    GameObject::Destroy(blocker->gameObject());
    Steps(1);

    const std::vector<TowerSaveRecord> saved = manager->GetTowers();
    ASSERT_EQ(saved.size(), 1u) << "the wave save holds the tower only";
    EXPECT_EQ(saved[0].name, "TOWER_MACHINE_GUN");
    // An empty answer means the cell is accepted.
    EXPECT_EQ(TowerSaveHooks::CheckCell({6, 6}, level->GetMapSize(), *manager), "") << "a fireball's cell is free";

    // Makes the gun ready, so that the group command has a tower it can start.
    gun->ReloadHellFireTimeLeft = 0;
    gun->StatusHellFire = HELLFIRE_STATUS::AVAILABLE;
    manager->GlobalHellFire("TOWER_MACHINE_GUN");
    EXPECT_TRUE(gun->isStartHellFire) << "group hell fire reaches the tower";
    // A sale aimed at the fireball's own name and position, the command most likely to remove it
    // if the replay looked at fireballs.
    manager->ReplayTowerCommand("sale", "WeaponLightningFireBall", ball->VirtualPosition, 0);
    manager->startSnake = 0;
    // Two jolts in opposite directions, as a shaken device gives them.
    manager->ShakeStep({30, 30, 30}, 0.02f);
    manager->ShakeStep({-30, -30, -30}, 0.02f);
    EventBus::Current().Broadcast(GameEventDefine::TOWER_BASE_RADIUS, true);
    Steps(2);
    EXPECT_TRUE(Registered(ball));
    EXPECT_EQ(ball->status(), UnitStatus::Working) << "none of it touched the fireball";
}

TEST_F(FireBallTest, TheWaveSaveCarriesOwnedStrikesAndALoggedLaunchReplaysToTheSameFireballs) {
    auto* owned = Owned<LightningFireBallStrike>("STRIKE_LIGHTNING_FIREBALL");
    ASSERT_NE(owned, nullptr);
    owned->UpgradeLevel = 2;
    owned->FireReloadTimeLeft = 7;
    Steps(1);
    const StrikeSaveRecord* record = nullptr;
    // Must outlive the pointer set in the loop below, and serves again for the restore at the end.
    const std::vector<StrikeSaveRecord> saved = strikes->GetStrikes();
    for (const StrikeSaveRecord& r : saved)
        if (r.name == "STRIKE_LIGHTNING_FIREBALL") record = &r;
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->items.size(), 1u);
    EXPECT_EQ(record->items[0].UpgradeLevel, 2);

    auto drop = [&](bool replay) {
        LightningFireBallStrike* strike = owned;
        if (!replay) {
            strike = Owned<LightningFireBallStrike>("STRIKE_LIGHTNING_FIREBALL");
            strikes->StartRoutine(strikes->DeleteStrikeBase(strike));
            // The live strike is charged by hand to level 2; the replayed one takes the level from
            // its own field.
            strike->UpgradeStrike(2);
        }
        // Seeded directly before either launch, so both draw the same numbers for their scatter.
        Random::InitState(5);
        if (replay) strikes->ReplayAirStrike("STRIKE_LIGHTNING_FIREBALL", {{-4, 3}});
        else strike->Launching({-4, 3});
        // 2.4 s, time enough for the three fireballs to drop.
        Steps(120);
        std::vector<Vec2> at;
        for (WLightningFireBall* b : Dropped(strike)) {
            // The drop point, not the present place, because a fireball moves away from it.
            at.push_back(b->startPoint);
            // Its wander would draw from the numbers the next drop draws from.
            GameObject::Destroy(b->gameObject());
        }
        Steps(1);
        return at;
    };
    const std::vector<Vec2> replayed = drop(true);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_LIGHTNING_FIREBALL"), 0) << "the replay used the owned strike";
    EXPECT_EQ(owned->Dictionary_CurrentValue["MaxBomb"], owned->Dictionary_DefaultValue["MaxBomb"] + 1)
        << "charged by its own level";
    const std::vector<Vec2> live = drop(false);
    // The row's count and the one that level 2 adds.
    ASSERT_EQ(replayed.size(), 3u);
    ASSERT_EQ(live.size(), replayed.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(live[i].x, replayed[i].x) << i;
        EXPECT_EQ(live[i].y, replayed[i].y) << i;
    }

    // The restore makes the saved strike again with its level and time left.
    for (const StrikeSaveRecord& r : saved) strikes->RestoreStrike(r);
    Steps(2);
    StrikeBase* restored = strikes->FirstOwned("STRIKE_LIGHTNING_FIREBALL");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->UpgradeLevel, 2);
}

namespace {

// The render system is declared after its device and so destroyed before it; it is made in SetUp,
// once the base has prepared the world.
struct FireBallPicture : FireBallTest {
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(640, 400);
    std::unique_ptr<RenderSystem> system;
    Camera* camera = nullptr;

    void SetUp() override {
        FireBallTest::SetUp();
        system = std::make_unique<RenderSystem>(world, *device);
        camera = MainCamera({0, 0}, 6);
        camera->backgroundColor = Color{0.36f, 0.45f, 0.28f, 1};
    }
};

}  // namespace

TEST_F(FireBallPicture, TheFireballGlowsAndItsArcsReachTheEnemiesItHits) {
    // About 3.2, 2.9 and 3.0 from the centre: inside the radius of 4, and as many enemies as the
    // volley's count, so no arc is left without a target.
    for (Vec2 at : {Vec2{3, 1}, Vec2{-2.5f, -1.5f}, Vec2{0.5f, 3}}) Enemy(at, 1e9f);
    WLightningFireBall* ball = Ball({0, 0}, Standard());
    // The first volley came with the first step and the next is due at step 26, so the picture
    // shows the arcs of one volley.
    Steps(3);
    system->DrawFrame();
    Image frame = device->ReadLastFrame();
    const std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    frame.SavePng((folder / "lightning_fireball.png").string());
    const Pixel ground = frame.Get(2, 2);
    // Uses the position of the drawn object, so the pixel read is the one where the ball appears.
    Vec2 centre = camera->WorldToScreenPoint(ball->transform().position());
    const Pixel core = frame.Get(int(centre.x), int(centre.y));
    EXPECT_GT(core.b, ground.b + 60) << "the ball glows";
    ASSERT_EQ(ball->DamageTargetsList.size(), 3u);
    for (const Ref<LightningRenderer>& arc : ball->lightningEffects) EXPECT_TRUE(arc->isShown()) << "every arc draws";
}
