// The flame-thrower and the nitrogen tower in a working level: who is burnt or frozen round the
// target, the values by stage, the burning and freezing as the enemies run them, the pacing of
// the shots, hell fire, and the stream that starts with the attack and stops after it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "FlameFixture.h"
#include "TowerShots.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameMixer.h"
#include "engine/scene/ParticleSystem.h"

namespace {

using FlameTowers = FlameLevelTest;

// What a neighbour carries before the shot.
enum class Before { Nothing, Burning, Frozen, Dead, Covered, NotWorking };

struct Neighbour {
    const char* name;
    float reach;  // distance from the target in units of the tower's FireRadiusWeapon
    PATH_TYPE road;
    Before before;
    bool flameTouches;     // the flame-thrower sets it burning
    bool nitrogenTouches;  // the nitrogen tower freezes it
};

const Neighbour kNeighbours[] = {
    {"ground near", 0.5f, PATH_TYPE::GROUND, Before::Nothing, true, true},
    {"ground just inside", 0.995f, PATH_TYPE::GROUND, Before::Nothing, true, true},
    {"ground exactly at the reach", 1.0f, PATH_TYPE::GROUND, Before::Nothing, false, false},
    {"ground beyond", 1.5f, PATH_TYPE::GROUND, Before::Nothing, false, false},
    {"air near", 0.3f, PATH_TYPE::AIR, Before::Nothing, false, false},
    {"sea near", 0.3f, PATH_TYPE::SEA, Before::Nothing, false, false},
    {"ground already burning", 0.5f, PATH_TYPE::GROUND, Before::Burning, false, true},
    {"ground already frozen", 0.5f, PATH_TYPE::GROUND, Before::Frozen, true, false},
    {"ground dead", 0.5f, PATH_TYPE::GROUND, Before::Dead, false, false},
    {"ground covered by shells in flight", 0.5f, PATH_TYPE::GROUND, Before::Covered, false, false},
    {"ground no longer working", 0.5f, PATH_TYPE::GROUND, Before::NotWorking, false, false},
};

void Prepare(UnitEnemy& e, Before before) {
    e.WeaponEnemyType = WEAPON_TYPE::LAZER;
    switch (before) {
    case Before::Nothing: break;
    case Before::Burning:
        e.BurningLifeTime = 0.3f;
        e.BurningPower = 0.1f;
        break;
    case Before::Frozen:
        e.FrozenTime = 0.3f;
        e.FrozenVelosityCoeff = 0.9f;
        break;
    case Before::Dead: e.HealthCurrent = 0; break;
    case Before::Covered: e.theoreticalDamage = e.HealthCurrent; break;
    case Before::NotWorking: e.SetStatus(UnitStatus::Finish); break;
    }
}

struct Snapshot {
    float health, burning, power, frozen, coeff;
    WEAPON_TYPE weapon;
    Tower* credited;
};

Snapshot Take(UnitEnemy& e) {
    return {e.HealthCurrent, e.BurningLifeTime, e.BurningPower, e.FrozenTime, e.FrozenVelosityCoeff,
            e.WeaponEnemyType, e.TowerLastDamage.Get()};
}

void ExpectUnchanged(UnitEnemy& e, const Snapshot& s) {
    EXPECT_EQ(e.HealthCurrent, s.health);
    EXPECT_EQ(e.BurningLifeTime, s.burning);
    EXPECT_EQ(e.BurningPower, s.power);
    EXPECT_EQ(e.FrozenTime, s.frozen);
    EXPECT_EQ(e.FrozenVelosityCoeff, s.coeff);
    EXPECT_EQ(e.TowerLastDamage.Get(), s.credited);
}

// Every neighbour of the table stands round one target (each in its own direction); one shot of
// the tower, and each is checked against its row. The target stands on a ground or an air road:
// the neighbours come from the ground list either way.
TEST_F(FlameTowers, AShotReachesTheTargetAndTheLiveGroundNeighboursStrictlyWithinItsReach) {
    auto* flame = Built<FlameThrower>("TOWER_FLAMETHROWER", {-40, -40});
    auto* nitrogen = Built<Nitrogen>("TOWER_NITROGEN", {-40, 40});
    ASSERT_TRUE(flame && nitrogen);
    ASSERT_FLOAT_EQ(flame->FireRadiusWeapon, 2);
    ASSERT_FLOAT_EQ(nitrogen->FireRadiusWeapon, 1.5f);
    int round = 0;
    for (Tower* tower : {static_cast<Tower*>(flame), static_cast<Tower*>(nitrogen)})
        for (PATH_TYPE targetRoad : {PATH_TYPE::GROUND, PATH_TYPE::AIR}) {
            bool isFlame = tower == flame;
            SCOPED_TRACE(std::string(isFlame ? "flame-thrower" : "nitrogen") +
                         (targetRoad == PATH_TYPE::AIR ? ", air target" : ", ground target"));
            float reach = isFlame ? flame->FireRadiusWeapon : nitrogen->FireRadiusWeapon;
            Vec2 at{40.f * static_cast<float>(round++), 0};
            UnitEnemy* target = Enemy(at, 1000, targetRoad);
            target->ArmorCurrent = 2;
            // A target frozen before a flame, burning before nitrogen: the shot turns it over.
            if (isFlame) Prepare(*target, Before::Frozen);
            else Prepare(*target, Before::Burning);
            std::vector<UnitEnemy*> neighbours;
            std::vector<Snapshot> before;
            int i = 0;
            for (const Neighbour& n : kNeighbours) {
                float angle = static_cast<float>(i++) * 360.f / std::size(kNeighbours) * Mathf::Deg2Rad;
                // The one exactly at the reach lies along an axis, so its distance is exact.
                Vec2 offset = n.reach == 1.0f ? Vec2{reach, 0} : Vec2{std::cos(angle), std::sin(angle)} * (reach * n.reach);
                UnitEnemy* e = Enemy(at + offset, 500, n.road);
                Prepare(*e, n.before);
                neighbours.push_back(e);
                before.push_back(Take(*e));
            }
            tower->TargetUnitEnemy = target;
            tower->TowerFire();

            if (isFlame) {
                EXPECT_FLOAT_EQ(target->HealthCurrent, 1000 - flame->Power / (1 + 2 * flame->ArmorDestructionForce));
                EXPECT_EQ(target->WeaponEnemyType, WEAPON_TYPE::FLAME);
                EXPECT_FLOAT_EQ(target->BurningLifeTime, flame->BurningLifeTime);
                EXPECT_FLOAT_EQ(target->BurningPower, flame->BurningPower);
                EXPECT_EQ(target->TowerLastDamage.Get(), flame);
                EXPECT_EQ(target->FrozenTime, 0) << "fire thaws";
                EXPECT_EQ(target->FrozenVelosityCoeff, 1);
            } else {
                EXPECT_FLOAT_EQ(target->HealthCurrent, 1000) << "nitrogen does no damage";
                EXPECT_EQ(target->WeaponEnemyType, WEAPON_TYPE::LAZER);
                EXPECT_FLOAT_EQ(target->FrozenTime, nitrogen->FrozenTime);
                EXPECT_FLOAT_EQ(target->FrozenVelosityCoeff, nitrogen->FrozenVelosityCoeff);
                EXPECT_EQ(target->BurningLifeTime, 0) << "ice puts the fire out";
            }
            for (size_t k = 0; k < neighbours.size(); ++k) {
                const Neighbour& n = kNeighbours[k];
                SCOPED_TRACE(n.name);
                UnitEnemy* e = neighbours[k];
                bool touched = isFlame ? n.flameTouches : n.nitrogenTouches;
                if (!touched) {
                    ExpectUnchanged(*e, before[k]);
                    continue;
                }
                EXPECT_EQ(e->HealthCurrent, before[k].health) << "a neighbour takes no direct hit";
                EXPECT_EQ(e->WeaponEnemyType, WEAPON_TYPE::LAZER) << "nor the weapon of the hit";
                if (isFlame) {
                    EXPECT_FLOAT_EQ(e->BurningLifeTime, flame->BurningLifeTime);
                    EXPECT_FLOAT_EQ(e->BurningPower, flame->BurningPower);
                    EXPECT_EQ(e->TowerLastDamage.Get(), flame);
                    EXPECT_EQ(e->FrozenTime, 0);
                    EXPECT_EQ(e->FrozenVelosityCoeff, 1);
                } else {
                    EXPECT_FLOAT_EQ(e->FrozenTime, nitrogen->FrozenTime);
                    EXPECT_FLOAT_EQ(e->FrozenVelosityCoeff, nitrogen->FrozenVelosityCoeff);
                    EXPECT_EQ(e->BurningLifeTime, 0);
                }
            }
            // Only the target is renewed by a second shot; a burnt (frozen) neighbour keeps its time.
            UnitEnemy* near = neighbours[0];
            if (isFlame) near->BurningLifeTime = 0.1f;
            else near->FrozenTime = 0.1f;
            if (isFlame) target->BurningLifeTime = 0.1f;
            else target->FrozenTime = 0.1f;
            tower->TowerFire();
            EXPECT_FLOAT_EQ(isFlame ? near->BurningLifeTime : near->FrozenTime, 0.1f);
            EXPECT_FLOAT_EQ(isFlame ? target->BurningLifeTime : target->FrozenTime,
                            isFlame ? flame->BurningLifeTime : nitrogen->FrozenTime);
        }
}

// A tower made from a saved wave at a stage, as the level's load makes it.
template <class T>
T* Restored(FlameLevelTest& test, const std::string& kind, Vec2 at, int stage) {
    GameObject* object = Templates::Instantiate(kind, at);
    auto* tower = object->GetComponent<T>();
    tower->UnitName = kind;
    tower->isLoadedGame = true;
    tower->UpgradeStage = stage;
    tower->SetStatus(UnitStatus::Working);
    tower->Init();
    test.manager->TowerCreateHandler(tower, false);
    return tower;
}

TEST_F(FlameTowers, StageValuesCompoundFromTheConstructionOnForBuiltAndRestoredTowers) {
    SetRowValue("TOWER_FLAMETHROWER", "BurningPower", "0.5");
    SetRowValue("TOWER_NITROGEN", "FrozenVelosityCoeff", "0.5");
    SetRowValue("TOWER_NITROGEN", "FrozenTime", "1");
    struct FlameCase {
        int stage;
        float burningPower, power;
    };
    for (const FlameCase& c : {FlameCase{0, 1, 6}, FlameCase{1, 2, 12}, FlameCase{3, 8, 48}}) {
        SCOPED_TRACE(c.stage);
        auto* built = Built<FlameThrower>("TOWER_FLAMETHROWER", {-30.f + 10 * c.stage, -30}, c.stage);
        auto* restored = Restored<FlameThrower>(*this, "TOWER_FLAMETHROWER", {-30.f + 10 * c.stage, -40}, c.stage);
        for (FlameThrower* t : {built, restored}) {
            EXPECT_EQ(t->UpgradeStage, c.stage);
            EXPECT_FLOAT_EQ(t->BurningPower, c.burningPower);
            EXPECT_FLOAT_EQ(t->Dictionary_CurrentValue.at("BurningPower"), c.burningPower);
            EXPECT_FLOAT_EQ(t->Power, c.power);
            EXPECT_FLOAT_EQ(t->BurningLifeTime, 2) << "the burning time keeps the row's value";
            EXPECT_FLOAT_EQ(t->ArmorDestructionForce, 0.5f);
            EXPECT_FLOAT_EQ(t->FireRadiusWeapon, 2);
        }
    }
    struct FrostCase {
        int stage;
        float coeff, time;
    };
    for (const FrostCase& c : {FrostCase{0, 0.5f / 1.1f, 2}, FrostCase{1, 0.5f / 1.21f, 4}, FrostCase{2, 0.5f / 1.331f, 8}}) {
        SCOPED_TRACE(c.stage);
        auto* built = Built<Nitrogen>("TOWER_NITROGEN", {-30.f + 10 * c.stage, 30}, c.stage);
        auto* restored = Restored<Nitrogen>(*this, "TOWER_NITROGEN", {-30.f + 10 * c.stage, 40}, c.stage);
        for (Nitrogen* t : {built, restored}) {
            EXPECT_NEAR(t->FrozenVelosityCoeff, c.coeff, 1e-5f);
            EXPECT_NEAR(t->Dictionary_CurrentValue.at("FrozenVelosityCoeff"), c.coeff, 1e-5f);
            EXPECT_FLOAT_EQ(t->FrozenTime, c.time);
            EXPECT_FLOAT_EQ(t->Dictionary_CurrentValue.at("FrozenTime"), c.time);
            EXPECT_FLOAT_EQ(t->FireRadiusWeapon, 1.5f);
        }
    }
}

// A row whose burning would heal, or whose freezing would walk enemies backwards, is logged by
// each tower made from it and read as 0; the tower still works.
TEST_F(FlameTowers, ARowThatWouldHealOrWalkBackwardsIsReadAsZero) {
    SetRowValue("TOWER_FLAMETHROWER", "BurningPower", "-1");
    SetRowValue("TOWER_NITROGEN", "FrozenVelosityCoeff", "-2");
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    auto* flame = Built<FlameThrower>("TOWER_FLAMETHROWER", {0, 0}, 1);
    auto* nitrogen = Built<Nitrogen>("TOWER_NITROGEN", {10, 0}, 1);
    Built<Nitrogen>("TOWER_NITROGEN", {20, 0});
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount() - errors, 3) << "once per tower";
    ASSERT_TRUE(flame && nitrogen);
    EXPECT_EQ(flame->status(), UnitStatus::Working);
    EXPECT_EQ(flame->BurningPower, 0);
    EXPECT_EQ(nitrogen->FrozenVelosityCoeff, 0);
    UnitEnemy* e = Walker(PATH_TYPE::GROUND, 0, 3, 500);
    flame->TargetUnitEnemy = e;
    flame->TowerFire();
    float afterHit = e->HealthCurrent;
    Steps(20);
    EXPECT_LE(e->HealthCurrent, afterHit) << "no healing";
}

// The burning runs inside the enemy: the whole burn power every fixed step for the burning time,
// armour ignored, credited to the tower; nothing while the game is paused.
TEST_F(FlameTowers, BurningHurtsEveryStepForItsTimeCreditedToTheTowerAndHoldsWhilePaused) {
    auto* flame = Create<FlameThrower>("TOWER_FLAMETHROWER", {3, 5});  // not placed: it fires only when told
    UnitEnemy* e = Walker(PATH_TYPE::GROUND, 0, 4, 1000, 3, 0.5f);
    ASSERT_NE(e, nullptr);
    flame->BurningLifeTime = 1;
    flame->BurningPower = 2;
    flame->Power = 10;
    flame->ArmorDestructionForce = 0.5f;
    flame->TargetUnitEnemy = e;
    flame->TowerFire();
    float direct = 10 / (1 + 3 * 0.5f);
    EXPECT_FLOAT_EQ(e->HealthCurrent, 1000 - direct);
    EXPECT_FLOAT_EQ(flame->DamageLog(), direct);
    Steps(20);
    float afterTwenty = e->HealthCurrent;
    EXPECT_NEAR(1000 - direct - afterTwenty, 20 * 2, 1e-3f) << "2 a step, armour ignored";
    Work(false);
    float left = e->BurningLifeTime;
    Steps(100);
    EXPECT_EQ(e->HealthCurrent, afterTwenty);
    EXPECT_EQ(e->BurningLifeTime, left);
    Work(true);
    int steps = 0;
    while (e->BurningLifeTime > 0 && steps < 200) {
        Steps(1);
        ++steps;
    }
    int burnt = 20 + steps;
    EXPECT_GE(burnt, 50);
    EXPECT_LE(burnt, 51) << "a second of 0.02 s steps";
    EXPECT_NEAR(1000 - e->HealthCurrent, direct + 2 * burnt, 1e-2f);
    EXPECT_NEAR(flame->DamageLog(), direct + 2 * burnt, 1e-2f);
    EXPECT_EQ(e->WeaponEnemyType, WEAPON_TYPE::FLAME);
    EXPECT_EQ(e->TowerLastDamage.Get(), nullptr) << "the credit ends with the fire";
    float done = e->HealthCurrent;
    Steps(50);
    EXPECT_EQ(e->HealthCurrent, done);
}

// The freezing runs inside the enemy: ground and sea units slow toward the speed factor for the
// freezing time and then speed up again; aircraft keep their speed and their freezing time.
TEST_F(FlameTowers, FreezingSlowsGroundAndSeaUnitsForItsTimeButNeverAircraft) {
    auto* nitrogen = Create<Nitrogen>("TOWER_NITROGEN", {5, 5});
    nitrogen->FrozenTime = 1;
    nitrogen->FrozenVelosityCoeff = 0.5f;
    struct Case {
        PATH_TYPE road;
        bool slowed;
    };
    for (const Case& c : {Case{PATH_TYPE::GROUND, true}, Case{PATH_TYPE::SEA, true}, Case{PATH_TYPE::AIR, false}}) {
        SCOPED_TRACE(static_cast<int>(c.road));
        UnitEnemy* frozen = Walker(c.road, 0, 1, 1e6f, 0, 2);
        UnitEnemy* free = Walker(c.road, 0, 8, 1e6f, 0, 2);  // far beyond the spray's reach
        ASSERT_TRUE(frozen && free);
        nitrogen->TargetUnitEnemy = frozen;
        nitrogen->TowerFire();
        ASSERT_FLOAT_EQ(frozen->FrozenTime, 1);
        ASSERT_EQ(free->FrozenTime, 0);
        float frozenFrom = frozen->DistanceTraveled, freeFrom = free->DistanceTraveled;
        Steps(50);
        float frozenWent = frozen->DistanceTraveled - frozenFrom, freeWent = free->DistanceTraveled - freeFrom;
        EXPECT_NEAR(freeWent, 2, 0.05f);
        if (c.slowed) {
            EXPECT_LT(frozenWent, freeWent * 0.7f);
            EXPECT_GT(frozenWent, freeWent * 0.5f) << "no slower than the speed factor";
            EXPECT_LE(frozen->FrozenTime, 0.02f);
            Steps(100);
            EXPECT_GT(frozen->VelosityCoeff, 0.99f) << "back to speed after the freeze";
        } else {
            EXPECT_NEAR(frozenWent, freeWent, 1e-3f);
            EXPECT_FLOAT_EQ(frozen->FrozenTime, 1) << "an aircraft does not count its freeze down";
        }
    }
}

struct Kind {
    const char* name;
    bool isFlame;
};
const Kind kKinds[] = {{"TOWER_FLAMETHROWER", true}, {"TOWER_NITROGEN", false}};

// Shots come by the row's "FireReload" in fixed steps, none while paused, and the enemy's state
// (burning, frozen) holds while paused too.
TEST_F(FlameTowers, ShotsComeByTheReloadAndNoneWhilePaused) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        UnitEnemy* e = Walker(PATH_TYPE::GROUND, 0, 4, 1e7f, 0, 0.01f);
        Tower* tower = Built(k.name, {3, 4.5f});
        int count = 0, last = -1;
        std::vector<int> gaps;
        for (int step = 1; step <= 400; ++step) {
            Steps(1);
            if (tower->CountOfTowerFire != count) {
                if (last >= 0) gaps.push_back(step - last);
                last = step;
            }
            count = tower->CountOfTowerFire;
        }
        ASSERT_GE(gaps.size(), 5u);
        int expected = ReloadSteps(tower->CurrentValue("FireReload"));
        for (int gap : gaps) EXPECT_EQ(gap, expected);
        Work(false);
        float burning = e->BurningLifeTime, frozen = e->FrozenTime, health = e->HealthCurrent;
        EXPECT_GT(k.isFlame ? burning : frozen, 0);
        Steps(200);
        EXPECT_EQ(tower->CountOfTowerFire, count);
        EXPECT_EQ(e->BurningLifeTime, burning);
        EXPECT_EQ(e->FrozenTime, frozen);
        EXPECT_EQ(e->HealthCurrent, health);
        Work(true);
        Steps(expected + 1);
        EXPECT_GT(tower->CountOfTowerFire, count);
        GameObject::Destroy(tower->gameObject());
        GameObject::Destroy(e->gameObject());
        level->TargetListGround.clear();
        Steps(1);
    }
}

// Hell fire: the flame burns four times longer and hits four times harder, the frost lasts four
// times longer at the same speed factor; the kept values come back when the burst ends.
TEST_F(FlameTowers, HellFireQuadruplesTheBurnAndTheFrostForTheBurstOnly) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        UnitEnemy* e = Walker(PATH_TYPE::GROUND, 0, 4, 1e7f, 0, 0.01f);
        Tower* tower = Built(k.name, {3, 4.5f}, 1);
        auto* flame = dynamic_cast<FlameThrower*>(tower);
        auto* nitrogen = dynamic_cast<Nitrogen*>(tower);
        ASSERT_TRUE(k.isFlame ? flame != nullptr : nitrogen != nullptr);
        Steps(100);
        ASSERT_GT(tower->CountOfTowerFire, 0);
        float lifeTime = flame ? flame->BurningLifeTime : 0, power = flame ? flame->Power : 0;
        float frozenTime = nitrogen ? nitrogen->FrozenTime : 0, coeff = nitrogen ? nitrogen->FrozenVelosityCoeff : 0;
        tower->EnableHellFire();
        Steps(1);
        ASSERT_EQ(tower->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
        tower->TowerHellFire();
        int shots = tower->CountOfTowerFire;
        tower->reloadCount = 1;
        Steps(1);
        ASSERT_EQ(tower->StatusHellFire, HELLFIRE_STATUS::FIRE);
        EXPECT_EQ(tower->CountOfTowerFire, shots + 1) << "the burst fires at once, whatever the reload";
        if (flame) {
            EXPECT_FLOAT_EQ(flame->BurningLifeTime, lifeTime * 4);
            EXPECT_FLOAT_EQ(flame->Power, power * 4);
            EXPECT_GT(e->BurningLifeTime, lifeTime * 3.9f) << "the target burns four times longer";
            EXPECT_FLOAT_EQ(flame->Dictionary_CurrentValue.at("Power"), power) << "the map keeps its value";
        } else {
            EXPECT_FLOAT_EQ(nitrogen->FrozenTime, frozenTime * 4);
            EXPECT_FLOAT_EQ(nitrogen->FrozenVelosityCoeff, coeff);
            EXPECT_GT(e->FrozenTime, frozenTime * 3.9f);
        }
        while (tower->StatusHellFire == HELLFIRE_STATUS::FIRE) Steps(1);
        if (flame) {
            EXPECT_FLOAT_EQ(flame->BurningLifeTime, lifeTime);
            EXPECT_FLOAT_EQ(flame->Power, power);
        } else {
            EXPECT_FLOAT_EQ(nitrogen->FrozenTime, frozenTime);
        }
        Steps(ReloadSteps(tower->CurrentValue("FireReload")) + 1);
        if (flame) EXPECT_LE(e->BurningLifeTime, lifeTime);
        else EXPECT_LE(e->FrozenTime, frozenTime);
        GameObject::Destroy(tower->gameObject());
        GameObject::Destroy(e->gameObject());
        level->TargetListGround.clear();
        Steps(1);
    }
}

float& StopTimer(Tower* tower) {
    if (auto* f = dynamic_cast<FlameThrower*>(tower)) return f->TimeLeftStopFlame;
    return dynamic_cast<Nitrogen*>(tower)->TimeLeftStopNitrogen;
}

ParticleSystem* StreamOf(Tower* tower) {
    if (auto* f = dynamic_cast<FlameThrower*>(tower)) return f->MuzzleEffect1.Get();
    if (auto* n = dynamic_cast<Nitrogen*>(tower)) return n->MuzzleEffect1.Get();
    return nullptr;
}

// The stream and its looping sound start with the attack; once the attack has ended the check
// every 2 s stops them, so they run on for at most 2 s; a target found again within that time
// keeps them going; an upgrade stops them at the next frame.
TEST_F(FlameTowers, TheStreamStartsWithTheAttackAndStopsWithinTwoSecondsAfterIt) {
    SilentAudioDevice device;
    AudioDevice::SetMain(&device);
    GameMixer::SetUp(device.mixer());
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Tower* tower = Built(k.name, {3, 4.5f});
        ParticleSystem* stream = StreamOf(tower);
        AudioSource* sound = tower->sndFire.Get();
        ASSERT_TRUE(stream && sound && sound->clip() && sound->loop());
        EXPECT_EQ(sound->outputAudioMixerGroup(), device.mixer().FindGroup(GameMixer::SoundGroup))
            << "the player's sound volume governs it";
        Steps(150);
        EXPECT_FALSE(stream->isEmitting()) << "nothing to spray";
        EXPECT_FALSE(sound->isPlaying());
        UnitEnemy* e = Walker(PATH_TYPE::GROUND, 0, 4, 1e7f, 0, 0.01f);
        int steps = 0;
        while (!tower->isBeginAttack && steps++ < 200) Steps(1);
        ASSERT_TRUE(tower->isBeginAttack);
        EXPECT_TRUE(stream->isEmitting()) << "in the step the attack begins";
        EXPECT_TRUE(sound->isPlaying());
        Steps(50);
        EXPECT_GT(stream->particleCount(), 10);
        EXPECT_LT(stream->particleCount(), stream->main.maxParticles) << "the stream fits its budget";

        // Lost, and found again before the next check: the stream never stops.
        e->theoreticalDamage = e->HealthCurrent;
        while (!tower->isEndAttack) Steps(1);
        StopTimer(tower) = 2;
        for (int i = 0; i < 75; ++i) {
            Steps(1);
            ASSERT_TRUE(stream->isEmitting()) << "runs on after the loss, step " << i;
        }
        e->theoreticalDamage = 0;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            ASSERT_TRUE(stream->isEmitting()) << "found again, step " << i;
        }
        ASSERT_TRUE(tower->isBeginAttack);

        // Lost for good: stopped by the next check after the loss.
        e->theoreticalDamage = e->HealthCurrent;
        while (!tower->isEndAttack) Steps(1);
        StopTimer(tower) = 1;
        int stopped = -1;
        for (int step = 1; step <= 300 && stopped < 0; ++step) {
            Steps(1);
            if (!stream->isEmitting()) stopped = step;
        }
        EXPECT_GE(stopped, 50);
        EXPECT_LE(stopped, 52);
        EXPECT_FALSE(sound->isPlaying()) << "the looping sound stops with the stream";

        // An upgrade stops a running stream at the next frame.
        e->theoreticalDamage = 0;
        while (!stream->isEmitting()) Steps(1);
        tower->SetUpgradeTower();
        Steps(1);
        EXPECT_FALSE(stream->isEmitting());
        EXPECT_FALSE(sound->isPlaying());
        RunUntilWorking(tower);

        // A sound that does not loop is left to end by itself.
        while (!stream->isEmitting()) Steps(1);
        sound->SetLoop(false);
        sound->Play();
        e->theoreticalDamage = e->HealthCurrent;
        for (int step = 0; step < 300 && stream->isEmitting(); ++step) Steps(1);
        EXPECT_FALSE(stream->isEmitting());
        EXPECT_TRUE(sound->isPlaying());
        sound->Stop();
        GameObject::Destroy(tower->gameObject());
        GameObject::Destroy(e->gameObject());
        level->TargetListGround.clear();
        Steps(1);
    }
    AudioDevice::SetMain(nullptr);
}

// The stream reaches out to the target it sprays: its particles end near the target, not short
// of it nor far behind.
TEST_F(FlameTowers, TheStreamReachesItsTarget) {
    for (const Kind& k : kKinds) {
        for (float distance : {2.f, 3.5f}) {
            SCOPED_TRACE(testing::Message() << k.name << " at " << distance);
            // The nozzle stands 1.08 in front of the tower's centre.
            Tower* tower = Built(k.name, {distance + 1.08f, 10});
            UnitEnemy* e = Walker(PATH_TYPE::GROUND, 0, 11, 1e7f, 0, 0.001f);
            Steps(130);
            ParticleSystem* stream = StreamOf(tower);
            ASSERT_TRUE(stream->isEmitting());
            // The farthest particle over a few steps: one step's spread depends on the stream's
            // random sequence, which follows how many renderers the process made before.
            float farthest = 0;
            Vec2 from = stream->transform().position();
            for (int step = 0; step < 20; ++step) {
                Steps(1);
                for (const ParticleSystem::Particle& p : stream->particles())
                    farthest = std::max(farthest, Vec2::Distance(from, stream->WorldPosition(p)));
            }
            float reach = Vec2::Distance(from, e->transform().position());
            EXPECT_GT(farthest, reach * 0.8f);
            EXPECT_LT(farthest, reach * 1.25f + 0.3f);
            GameObject::Destroy(tower->gameObject());
            GameObject::Destroy(e->gameObject());
            level->TargetListGround.clear();
            Steps(1);
        }
    }
}

}  // namespace
