// The lightning tower in a working level: which enemies a shot chains, how its power is split
// over the links, the shots' pace by the reload, hell fire, and its glow and sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "LightningFixture.h"
#include "TowerShots.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameMixer.h"
#include "engine/scene/ParticleSystem.h"

namespace {

using LightningChain = LightningLevelTest;

// An enemy of a chain case: where it stands relative to the target, its road and its state.
struct Foe {
    // Added to the target's position, so the distances in the table are measured from the target
    // and not from the tower.
    Vec2 fromTarget;
    PATH_TYPE road = PATH_TYPE::GROUND;
    float health = 1000;
    float covered = 0;  // damage of shells in flight
    UnitStatus status = UnitStatus::Working;
    bool listedTwice = false;
};

// One shot: the tower's settings, the enemies on offer and the links expected from them.
struct ChainCase {
    const char* what;
    int count;
    float radius;
    PATH_TYPE targetRoad;
    std::vector<Foe> others;
    std::vector<int> chain;  // 0 the target, i the others' entry i - 1
};

// Sets the tower's count and radius by hand for each case, fires one shot directly, then checks
// the chain three ways: the target slots, the health each enemy lost and the ends of each bolt.
TEST_F(LightningChain, AShotChainsTheFirstQualifyingEnemiesOfTheTargetsRoadNearTheTarget) {
    // The tower stands at the origin, 3 below the target. An enemy 7 to the right of the target is
    // about 7.6 from the tower, yet it still joins at radius 7, which shows that the radius is
    // measured from the target.
    const Vec2 targetAt{0, 3};
    const PATH_TYPE G = PATH_TYPE::GROUND, A = PATH_TYPE::AIR, S = PATH_TYPE::SEA;
    // In the skipping case the second enemy has 50 health and 50 damage already on its way, so it
    // counts as dead. The fourth is 7.5 away at radius 7. That leaves entries five and six to
    // follow the target.
    const std::vector<ChainCase> cases = {
        {"count 1: the target alone", 1, 7, G, {{{1, 0}}, {{0, 1}}}, {0}},
        {"list order, not nearness", 2, 7, G, {{{6, 0}}, {{1, 0}}}, {0, 1}},
        {"four targets at most", 4, 7, G, {{{1, 0}}, {{2, 0}}, {{3, 0}}, {{4, 0}}, {{5, 0}}}, {0, 1, 2, 3}},
        {"dead, covered, removed and too far skipped",
         4,
         7,
         G,
         {{{1, 0}, G, 0},
          {{1, 1}, G, 50, 50},
          {{0, 1}, G, 1000, 0, UnitStatus::Remove},
          {{7.5f, 0}},
          {{2, 0}},
          {{-2, 0}}},
         {0, 5, 6}},
        {"other roads never join", 3, 7, G, {{{0.5f, 0}, A}, {{0, 0.5f}, S}, {{3, 0}}}, {0, 3}},
        {"an air target chains air enemies only", 3, 7, A, {{{1, 0}, G}, {{2, 0}, A}, {{0, 2}, S}}, {0, 2}},
        {"the end of the list ends the chain", 4, 7, G, {{{2, 2}}}, {0, 1}},
        {"exactly at the radius qualifies", 2, 7, G, {{{7, 0}}}, {0, 1}},
        {"the radius is the tower's", 3, 3, G, {{{3.5f, 0}}, {{2.9f, 0}}}, {0, 2}},
        {"an enemy listed twice takes one link", 4, 7, G, {{{1, 0}, G, 1000, 0, UnitStatus::Working, true}, {{2, 0}}},
         {0, 1, 2}},
    };
    // One tower serves all the cases, so whatever a shot leaves in it has to be cleared before the
    // next.
    Lightning* tower = Bought({0, 0});
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The lists are emptied so that the order of the chain depends on this case's enemies
        // alone, with the target listed first.
        level->TargetListGround.clear();
        level->TargetListAir.clear();
        level->TargetListSea.clear();
        std::vector<UnitEnemy*> enemies = {Enemy(targetAt, 1000, c.targetRoad)};
        for (const Foe& f : c.others) {
            UnitEnemy* e = Enemy(targetAt + f.fromTarget, f.health, f.road);
            e->theoreticalDamage = f.covered;
            e->SetStatus(f.status);
            // Adds a second entry for the same enemy. It goes to the ground list whatever the
            // road, so the flag suits ground enemies only.
            if (f.listedTwice) level->TargetListGround.push_back(e);
            enemies.push_back(e);
        }
        // Taken before the shot because the enemies start with different health; the loss is
        // worked out per enemy below.
        std::vector<float> before;
        for (UnitEnemy* e : enemies) before.push_back(e->HealthCurrent);
        // Drops the previous case's chain, so that slots left over from a longer one cannot show
        // up in this one.
        tower->EndAttack();
        tower->DamageCountTargets = c.count;
        tower->FireRadius = c.radius;
        // The target is handed over and the shot called directly, so neither the search for a
        // target nor the reload plays a part.
        tower->TargetUnitEnemy = enemies[0];
        tower->TowerFire();

        std::vector<int> chain;
        std::set<UnitEnemy*> seen;
        // The slots are filled from the front, so the first empty one ends the chain.
        for (const Ref<UnitEnemy>& slot : tower->DamageTargetsList) {
            UnitEnemy* e = slot.Get();
            if (!e) break;
            EXPECT_TRUE(seen.insert(e).second) << "an enemy twice in the chain";
            // Turns the enemy into its index in the case, where 0 is the target, to compare with
            // the expected chain.
            chain.push_back(static_cast<int>(std::find(enemies.begin(), enemies.end(), e) - enemies.begin()));
        }
        EXPECT_EQ(chain, c.chain);
        // Slots past the end must hold neither an enemy nor a weight, or a later link could be
        // paid from an old shot.
        for (size_t k = chain.size(); k < tower->DamageTargetsList.size(); ++k) {
            EXPECT_EQ(tower->DamageTargetsList[k].Get(), nullptr) << "slot " << k;
            EXPECT_EQ(tower->WeightCoefficientOfDamageList[k], 0) << "slot " << k;
        }
        float weights = 0;
        for (size_t k = 0; k < chain.size(); ++k) weights += tower->WeightCoefficientOfDamageList[k];
        // The weights are shares of one shot's power, so a longer chain spreads the damage and
        // does not add to it.
        EXPECT_NEAR(weights, 1, 1e-6f);
        for (size_t i = 0; i < enemies.size(); ++i) {
            auto slot = std::find(chain.begin(), chain.end(), static_cast<int>(i));
            float lost = before[i] - enemies[i]->HealthCurrent;
            if (slot == chain.end()) {
                EXPECT_EQ(lost, 0) << "enemy " << i << " is not in the chain";
                continue;
            }
            size_t k = static_cast<size_t>(slot - chain.begin());
            EXPECT_NEAR(lost, tower->Power * tower->WeightCoefficientOfDamageList[k], 1e-3f) << "enemy " << i;
            EXPECT_EQ(enemies[i]->WeaponEnemyType, WEAPON_TYPE::LIGHTNING);
            // Bolt k + 1 runs from the tower (k = 0) or the link before to this enemy.
            LightningRenderer* bolt = tower->lightningEffect(static_cast<int>(k) + 1);
            ASSERT_TRUE(bolt);
            EXPECT_TRUE(bolt->isTarget);
            EXPECT_EQ(bolt->trTargetLightning.Get(), enemies[i]->gameObject());
            // Each link starts at the one before it: for the chain 0, 5, 6 the bolts run tower to
            // 0, 0 to 5 and 5 to 6.
            GameObject* from = k == 0 ? tower->gameObject() : enemies[static_cast<size_t>(chain[k - 1])]->gameObject();
            EXPECT_EQ(bolt->trSourceLightning.Get(), from);
        }
        for (UnitEnemy* e : enemies) GameObject::Destroy(e->gameObject());
        // Gives the destroyed enemies a step to go before the next case puts up its own.
        Steps(1);
    }
}

// The shares are fractions of the tower's power after armour, so with armour they add up to less
// than 1.
struct SplitCase {
    const char* what;
    std::vector<float> distances;  // of the other enemies from the target, in list order
    float armour;                  // of every enemy
    std::vector<float> shares;     // of the power, target first
};

TEST_F(LightningChain, ThePowerIsSplitByDistanceWeightsAndThenArmour) {
    // An enemy's weight is 1 minus its distance over the radius of 7, divided by the sum of the
    // weights. At 3.5 the weights are 1 and 0.5, giving 2/3 and 1/3. Armour then divides each
    // share by 1 + 2 x 0.2 = 1.4, so a power of 60 deals about 28.6 and 14.3.
    const std::vector<SplitCase> cases = {
        {"alone: all of it", {}, 0, {1}},
        {"one at half the radius: two thirds and a third", {3.5f}, 0, {2 / 3.f, 1 / 3.f}},
        {"three: weights 1, 1, 0.75, 0.5", {0, 1.75f, 3.5f}, 0, {1 / 3.25f, 1 / 3.25f, 0.75f / 3.25f, 0.5f / 3.25f}},
        {"at the radius: a link without damage", {7}, 0, {1, 0}},
        {"armour 2 at force 0.2 takes a share of 1.4", {3.5f}, 2, {2 / 3.f / 1.4f, 1 / 3.f / 1.4f}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        level->TargetListGround.clear();
        Lightning* tower = Bought({0, 0});
        tower->DamageCountTargets = 4;
        std::vector<UnitEnemy*> enemies = {Enemy({0, 3}, 1000)};
        // Placed level with the target at (0, 3), so d is exactly the distance from it.
        for (float d : c.distances) enemies.push_back(Enemy({d, 3}, 1000));
        for (UnitEnemy* e : enemies) e->ArmorCurrent = c.armour;
        tower->TargetUnitEnemy = enemies[0];
        tower->TowerFire();
        float dealt = 0;
        for (size_t i = 0; i < enemies.size(); ++i) {
            float lost = 1000 - enemies[i]->HealthCurrent;
            EXPECT_NEAR(lost, 60 * c.shares[i], 1e-3f) << "enemy " << i;
            dealt += lost;
        }
        // The log is compared with this case's damage alone, which is why each case buys its own
        // tower and destroys it afterwards.
        EXPECT_NEAR(tower->DamageLog(), dealt, 1e-3f) << "every link is credited to the tower";
        for (UnitEnemy* e : enemies) GameObject::Destroy(e->gameObject());
        GameObject::Destroy(tower->gameObject());
        Steps(1);
    }
}

// Here the tower finds its targets and reloads by itself. With weights 1 and 0.5 its power of 60
// splits into 40 for the first enemy and 20 for the second on each shot.
TEST_F(LightningChain, ShotsComeByTheReloadAndEachHurtsTheWholeChain) {
    Lightning* tower = Bought({0, 0});
    ASSERT_EQ(tower->DamageCountTargets, 2) << "the row's 1 and one for the construction";
    UnitEnemy* first = Enemy({0, 4}, 1e5f);
    // It is 7.5 from the tower, outside the radius of 7, and is hit only because the chain is
    // measured from the first enemy.
    UnitEnemy* second = Enemy({0, 7.5f}, 1e5f);  // 3.5 from the first: half the radius
    // Closer to the first enemy than the second one is, but later in the list; with two links the
    // list order leaves it out.
    UnitEnemy* third = Enemy({0.5f, 4.5f}, 1e5f);  // no third link at stage 0
    std::vector<int> shots = ShotSteps(*this, tower, 300);
    int count = tower->CountOfTowerFire;
    ASSERT_GE(shots.size(), 5u);
    EXPECT_EQ(shots[0], 1) << "a tower that does not turn fires in the step it finds its target";
    EXPECT_EQ(tower->TargetUnitEnemy.Get(), first) << "the nearest to the tower";
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], ReloadSteps(1)) << "shot " << i;
    float n = static_cast<float>(shots.size());
    // The tolerance allows for rounding: near 100000 a float moves in steps of about 0.008, and
    // the error can add up over the shots.
    EXPECT_NEAR(1e5f - first->HealthCurrent, n * 40, 0.05f);
    EXPECT_NEAR(1e5f - second->HealthCurrent, n * 20, 0.05f);
    EXPECT_EQ(third->HealthCurrent, 1e5f);
    Work(false);
    Steps(200);
    EXPECT_EQ(tower->CountOfTowerFire, count) << "no shot while the game does not work";
}

// A single enemy takes the whole power, so its loss in health reads directly as the power of the
// shot: 120 normally and 4 x 120 = 480 under hell fire.
TEST_F(LightningChain, HellFireQuadruplesTheShotsPowerAndLeavesTheTableValues) {
    Lightning* tower = Bought({0, 0}, 1);
    EXPECT_FLOAT_EQ(tower->Power, 120);
    EXPECT_EQ(tower->DamageCountTargets, 3);
    UnitEnemy* e = Enemy({0, 4}, 1e6f);
    Steps(1);
    // With the reload still far from done, the shot counted after the hell fire starts cannot be
    // an ordinary one.
    ASSERT_GT(tower->reloadCount, 0.5f) << "just fired";
    tower->EnableHellFire();
    Steps(1);
    ASSERT_EQ(tower->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    // Read just before the burst, so that the difference covers its first shot alone.
    float health = e->HealthCurrent;
    int shots = tower->CountOfTowerFire;
    tower->TowerHellFire();
    Steps(1);
    ASSERT_EQ(tower->StatusHellFire, HELLFIRE_STATUS::FIRE);
    EXPECT_EQ(tower->CountOfTowerFire, shots + 1) << "the burst fires at once";
    EXPECT_NEAR(health - e->HealthCurrent, 480, 0.1f);
    EXPECT_FLOAT_EQ(tower->Dictionary_CurrentValue.at("Power"), 120) << "the field is boosted, not the map";
    while (tower->StatusHellFire == HELLFIRE_STATUS::FIRE) Steps(1);
    EXPECT_FLOAT_EQ(tower->Power, 120);
    health = e->HealthCurrent;
    // One reload's worth of steps holds exactly one shot, now back at 120.
    Steps(ReloadSteps(1));
    EXPECT_NEAR(health - e->HealthCurrent, 120, 0.1f);
}

TEST_F(LightningChain, TheGlowAndTheCrackleRunWhileItAttacksAndTheBoltsGoWithTheTarget) {
    SilentAudioDevice device;
    AudioDevice::SetMain(&device);
    // The mixer is set up before the tower is bought, since the tower's sound is expected to be in
    // a group of this very mixer.
    GameMixer::SetUp(device.mixer());
    Lightning* tower = Bought({0, 0});
    AudioSource* fire = tower->sndFire.Get();
    ParticleSystem* glow = tower->glowEffect.Get();
    ASSERT_TRUE(fire && fire->clip() && glow);
    EXPECT_EQ(fire->outputAudioMixerGroup(), device.mixer().FindGroup(GameMixer::SoundGroup))
        << "the tower's sound follows the player's sound volume";
    EXPECT_TRUE(fire->loop());
    UnitEnemy* e = Enemy({0, 4});
    // Stands 1 from the target, so it becomes the second link and lights bolt 2.
    Enemy({1, 4});
    Steps(2);
    EXPECT_TRUE(fire->isPlaying());
    EXPECT_TRUE(glow->isPlaying());
    EXPECT_TRUE(tower->lightningEffect1->isTarget);
    EXPECT_TRUE(tower->lightningEffect2->isTarget);
    // Pausing stops the crackle; going on plays it again.
    EventBus::Current().Broadcast(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, true);
    // Checked with no step in between: the broadcast itself has to stop the sound, and the next
    // one has to start it again.
    EXPECT_FALSE(fire->isPlaying());
    EventBus::Current().Broadcast(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, false);
    EXPECT_TRUE(fire->isPlaying());
    // The target leaves the range (the other stays on the list but out of reach too).
    for (Ref<UnitEnemy>& other : level->TargetListGround) other->VirtualPosition = {30, 30};
    Steps(2);
    EXPECT_FALSE(fire->isPlaying());
    EXPECT_FALSE(glow->isPlaying());
    // All four bolts are checked, not just the two that were lit, so none may stay on without a
    // target.
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(tower->lightningEffect(n)->isTarget) << "bolt " << n;
    // An upgrade clears the bolts and the glow as well.
    e->VirtualPosition = {0, 4};
    // Clears the rest of the reload, so the tower fires in the next step and has bolts for the
    // upgrade to clear.
    tower->reloadCount = 0;
    Steps(1);
    ASSERT_TRUE(tower->lightningEffect1->isTarget);
    tower->SetUpgradeTower();
    EXPECT_FALSE(tower->lightningEffect1->isTarget);
    EXPECT_FALSE(glow->isPlaying());
    // The device is local to this test, so the main device is reset before it is destroyed.
    AudioDevice::SetMain(nullptr);
}

TEST_F(LightningChain, ASaleTakesTheBoltsAwayAtOnce) {
    Lightning* tower = Bought({0, 0});
    Enemy({0, 4});
    Enemy({1, 4});
    Steps(1);
    // Bolt 2 has to be on show first, or its absence after the sale would prove nothing.
    ASSERT_TRUE(tower->lightningEffect2 && tower->lightningEffect2->isShown());
    tower->sellTower();
    Steps(1);
    // The bolts have to be gone one step after the sale, not merely switched off as they are when
    // a target is lost.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(tower->lightningEffect(n), nullptr) << "bolt " << n;
    EXPECT_EQ(tower->glowEffect.Get(), nullptr);
}

}  // namespace
