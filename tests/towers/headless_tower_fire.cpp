// Real towers firing in a working level: turning before firing, the reload in fixed steps, the
// pre-aim, the priority re-check, hell fire and its states, the machine gun's flashes and
// ricochets, and the laser's beam.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "TowerFixture.h"
#include "TowerShots.h"
#include "engine/Paths.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameMixer.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/UiImage.h"
#include "towers/CanvasTower.h"
#include "towers/Lazer.h"
#include "towers/MachineGun.h"
#include "towers/PlasmaRenderer.h"

namespace {

using TowerFire = TowerLevelTest;

// Runs real towers in a working level and checks how they aim, fire, burn hell fire and show it. A
// test builds a tower at a stage, puts an enemy near it, advances in fixed steps and reads the
// tower's public state after them, so results depend on step counts and not on real time. The
// helper gives the angle still missing between the tower's heading and the enemy, without a sign,
// so that turning either way is judged alike.
float Misalignment(const Tower* t, Vec2 enemy) {
    return std::fabs(Mathf::DeltaAngle(t->VirtualAngle, Tower::AimAngle(t->VirtualPosition, enemy)));
}

TEST_F(TowerFire, ATurningTowerFiresOnlyOnceAlignedAndThenByItsReload) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0});
    gun->VirtualAngle = 0;
    Vec2 at{0, -5};  // straight behind
    Enemy(at);
    int firstShot = -1;
    // Ends at the first shot; if none comes in 200 steps, firstShot stays -1 and the lower bound
    // after the loop fails.
    for (int step = 1; step <= 200 && firstShot < 0; ++step) {
        Steps(1);
        if (gun->CountOfTowerFire > 0) {
            firstShot = step;
            EXPECT_LT(Misalignment(gun, at), 1e-3f) << "fired before it was aligned";
        } else {
            EXPECT_LE(gun->angleVelosity, 5.f);
        }
    }
    // From rest, 0.5 more speed each step up to 5: 180 degrees take a good 70 steps.
    EXPECT_GT(firstShot, 60);
    EXPECT_FLOAT_EQ(gun->angleVelosity, 5);
    // Then one shot every "FireReload" 0.2 s: 10 steps.
    int before = gun->CountOfTowerFire;
    // Starts right after a shot, so ten reloads of 10 steps each, 100 steps in all, must bring
    // exactly ten more.
    Steps(10 * ReloadSteps(0.2f));
    EXPECT_EQ(gun->CountOfTowerFire - before, 10);
}

TEST_F(TowerFire, ShotsComeEveryReloadInFixedStepsAndNoneWhilePaused) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0});
    Vec2 at{0, 4};
    Enemy(at);
    Steps(150);  // aligned and firing
    // Set while the gun is already firing, so the first gap may still belong to the old reload.
    // The gap check therefore starts at index 2, which compares the third shot with the second.
    gun->Dictionary_CurrentValue["FireReload"] = 0.5f;
    std::vector<int> shots = ShotSteps(*this, gun, 120);
    int count = gun->CountOfTowerFire;
    ASSERT_GE(shots.size(), 4u);
    ASSERT_EQ(ReloadSteps(0.5f), 25);
    for (size_t i = 2; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], 25) << "shot " << i;
    // Kept to show that a pause freezes the reload itself and does not merely hold back the shot.
    float reload = gun->reloadCount;
    Work(false);
    Steps(200);
    EXPECT_EQ(gun->CountOfTowerFire, count);
    EXPECT_FLOAT_EQ(gun->reloadCount, reload);
    Work(true);
    // More than one whole reload of 25 steps, so a shot must fall in here wherever the counter
    // stood at the pause.
    Steps(30);
    EXPECT_GT(gun->CountOfTowerFire, count);
}

TEST_F(TowerFire, NothingHappensBeforeTheFirstWave) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0});
    // Set once the gun is already working, so the wave flag alone keeps it from taking an enemy
    // well inside its range.
    level->isFirstWave = true;
    Enemy({0, 3});
    Steps(100);
    EXPECT_EQ(gun->TargetUnitEnemy.Get(), nullptr);
    EXPECT_EQ(gun->CountOfTowerFire, 0);
}

TEST_F(TowerFire, APreAimTargetIsTurnedToButNotFiredAt) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0});
    gun->VirtualAngle = 90;
    // 9.8 away: beyond the firing range of 7 but near enough for pre-aim. Such an enemy is held in
    // TargetUnitEnemySpy, while TargetUnitEnemy stays null and no shot is fired.
    UnitEnemy* far = Enemy({0, 7 * 1.4f});
    Steps(120);
    EXPECT_EQ(gun->TargetUnitEnemy.Get(), nullptr);
    EXPECT_EQ(gun->TargetUnitEnemySpy.Get(), far);
    EXPECT_LT(Misalignment(gun, far->VirtualPosition), 1e-3f);
    EXPECT_EQ(gun->CountOfTowerFire, 0);
    // In range and already aligned: it fires in the very step it finds it.
    far->VirtualPosition = {0, 6.5f};
    Steps(1);
    EXPECT_EQ(gun->TargetUnitEnemy.Get(), far);
    EXPECT_EQ(gun->CountOfTowerFire, 1);
}

TEST_F(TowerFire, AnAirFirstListDropsAGroundTargetForAnAirOneInRange) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0});
    // The order of the list is the priority: air comes before ground.
    gun->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND};
    UnitEnemy* ground = Enemy({0, 4}, 1e6f, PATH_TYPE::GROUND);
    Steps(100);
    ASSERT_EQ(gun->TargetUnitEnemy.Get(), ground);
    UnitEnemy* air = Enemy({2, 4}, 1e6f, PATH_TYPE::AIR);
    // The switch takes two steps: this one drops the ground target and leaves the gun without any,
    // the next one picks the flyer.
    Steps(1);
    EXPECT_EQ(gun->TargetUnitEnemy.Get(), nullptr);
    Steps(1);
    EXPECT_EQ(gun->TargetUnitEnemy.Get(), air);
}

TEST_F(TowerFire, ADeadOrCoveredTargetIsDroppedInTheSameStep) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0});
    UnitEnemy* e = Enemy({0, 4});
    Steps(100);
    ASSERT_EQ(gun->TargetUnitEnemy.Get(), e);
    // The damage already counted against the enemy now equals its health, so it is as good as dead
    // for the gun although HealthCurrent has not been touched.
    e->theoreticalDamage = e->HealthCurrent;
    Steps(1);
    EXPECT_EQ(gun->TargetUnitEnemy.Get(), nullptr);
    // The turning speed is reset with the target, so the next turn starts from rest.
    EXPECT_FLOAT_EQ(gun->angleVelosity, 0);
}

TEST_F(TowerFire, MachineGunShotsHurtThroughArmourAndSometimesRicochet) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0});
    UnitEnemy* e = Enemy({0, 4}, 1e9f);
    e->ArmorCurrent = 3;
    // The target is set by hand and TowerFire called directly, which leaves search, turning and
    // reload out of the count.
    gun->TargetUnitEnemy = e;
    // The fixed seed makes the ricochet counts the same in each run; the tolerances below allow
    // for the spread of random draws.
    Random::InitState(5);
    std::map<std::string, int> clips;
    const int shots = 4000;
    for (int i = 0; i < shots; ++i) {
        gun->TowerFire();
        clips[gun->lastRicochet()] += 1;
    }
    // Near 1e9 neighbouring floats lie 64 apart, so taking off 1.25 rounds back to the same health
    // on each shot.
    EXPECT_FLOAT_EQ(1e9f - e->HealthCurrent, 0) << "float resolution: check the total instead";
    // Armour 3 divides the power of 5 by 1 + 3, so a shot does 1.25 and 4000 shots add up to 5000.
    EXPECT_NEAR(gun->DamageLog(), shots * 5 / (1 + 3 * 1.f), 1);
    EXPECT_EQ(e->WeaponEnemyType, WEAPON_TYPE::BULLET);
    int silent = clips[""];
    // 17 shots in 20 make no ricochet, about 3400 of 4000; each of the three clips gets one in 20,
    // about 200.
    EXPECT_NEAR(silent, shots * 17 / 20, 120);
    for (const std::string* clip : {&audio->SOUND_RICOCHET1, &audio->SOUND_RICOCHET2, &audio->SOUND_RICOCHET3})
        EXPECT_NEAR(clips[*clip], shots / 20, 70) << *clip;
    // Looking up a missing name in the map adds it, so this count rules out a fifth name, while
    // the counts above prove that the expected ones occurred.
    EXPECT_EQ(clips.size(), 4u);
}

TEST_F(TowerFire, MuzzleFlashesFollowTheStage) {
    struct Stage {
        int stage;
        int flashes;
    };
    for (const Stage& s : {Stage{0, 1}, Stage{1, 2}, Stage{2, 3}, Stage{4, 4}}) {
        SCOPED_TRACE(s.stage);
        // The stage also spaces the towers out, at x = 0, 20, 40 and 80, so they do not stand on
        // each other.
        auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {20.f * s.stage, 0}, s.stage);
        EXPECT_EQ(gun->MuzzleCount(), s.flashes);
        gun->BeginAttack();
        ParticleSystem* flashes[4] = {gun->MuzzleEffect1.Get(), gun->MuzzleEffect2.Get(), gun->MuzzleEffect3.Get(),
                                      gun->MuzzleEffect4.Get()};
        // Flashes are used in order: stage 2 plays the first three and leaves the fourth off.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(flashes[i]->isPlaying(), i < s.flashes) << "flash " << i + 1;
        EXPECT_TRUE(gun->isAnimate);
        gun->EndAttack();
        for (ParticleSystem* f : flashes) EXPECT_FALSE(f->isPlaying());
        EXPECT_FALSE(gun->isAnimate);
    }
}

TEST_F(TowerFire, AStageZeroTowerNeverHasHellFire) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0});
    gun->HellFireReload = 0.1f;
    // With no reload left and 500 steps to run, only the stage can keep the tower from becoming
    // ready.
    gun->ReloadHellFireTimeLeft = 0;
    Enemy({0, 4});
    Steps(500);
    EXPECT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::RELOADING);
}

TEST_F(TowerFire, AutomaticHellFireBurstsAreReloadPlusBurstApartAndLeavePowerAsItWas) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0}, 1);
    EXPECT_FLOAT_EQ(gun->ReloadHellFireTimeLeft, 30) << "a tower reaching stage 1 starts with a full reload";
    gun->HellFireReload = 10;
    gun->HellFireTime = 5;
    gun->ReloadHellFireTimeLeft = 10;
    gun->AutoHellFire = true;
    Enemy({0, 4});
    std::vector<int> bursts;
    HELLFIRE_STATUS last = gun->StatusHellFire;
    // With cycles of 500 steps of reload and 250 of burst, bursts start near steps 500, 1250 and
    // 2000, so 2700 steps hold three.
    for (int step = 1; step <= 2700; ++step) {
        Steps(1);
        // Comparing with the status of the step before catches the change itself, so a burst is
        // recorded once and not for each step it burns.
        if (gun->StatusHellFire == HELLFIRE_STATUS::FIRE && last != HELLFIRE_STATUS::FIRE) {
            bursts.push_back(step);
            EXPECT_FLOAT_EQ(gun->Dictionary_CurrentValue.at("Power"), 10 * 4);
        }
        if (gun->StatusHellFire == HELLFIRE_STATUS::RELOADING && last == HELLFIRE_STATUS::FIRE) {
            EXPECT_FLOAT_EQ(gun->Dictionary_CurrentValue.at("Power"), 10);
        }
        last = gun->StatusHellFire;
    }
    ASSERT_GE(bursts.size(), 3u);
    for (size_t i = 1; i < bursts.size(); ++i) {
        EXPECT_GE(bursts[i] - bursts[i - 1], 750) << "15 s of fixed steps";
        // The extra 15 steps leave room for the changes of state between reload, ready and burst.
        EXPECT_LE(bursts[i] - bursts[i - 1], 765);
    }
}

TEST_F(TowerFire, EnableHellFireMakesAReloadingTowerReadyInTheNextStep) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0}, 2);
    UiImage* ring = gun->CanvasTowerData->progressHellFireStatus.Get();
    Steps(5);
    ASSERT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::RELOADING);
    EXPECT_TRUE(ring->gameObject()->activeSelf()) << "the ring shows the reload";
    gun->EnableHellFire();
    Steps(1);
    EXPECT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    EXPECT_TRUE(gun->radarEffectRune->isPlaying());
    EXPECT_EQ(gun->radarEffectRune->main.startColor.colorMin, (Color{0, 1, 0, 0.5f}));
    // A request fires at the next step; the ring is full and drains over the burst.
    gun->TowerHellFire();
    // Asking twice before the step must still give a single burst: the request is a flag, which is
    // cleared when the burst begins.
    gun->TowerHellFire();
    Steps(1);
    EXPECT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::FIRE);
    EXPECT_FALSE(gun->isStartHellFire);
    EXPECT_EQ(gun->radarEffectRune->main.startColor.colorMin, (Color{1, 0, 0, 0.8f}));
    // 2.5 s of burning, after which the ring is about half empty.
    Steps(125);
    EXPECT_NEAR(ring->fillAmount, 0.5f, 0.1f);
    // Ready again only after the burst and the whole reload.
    gun->EnableHellFire();
    // Long enough to carry the tower past the rest of the burst.
    Steps(130);
    EXPECT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    EXPECT_FALSE(gun->radarEffectRune->main.startColor.colorMin == (Color{1, 0, 0, 0.8f}));
}

TEST_F(TowerFire, NoUpgradeStartsWhileHellFireBurnsSoTheStageKeepsItsPower) {
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0}, 1);
    gun->EnableHellFire();
    Steps(1);
    gun->TowerHellFire();
    Steps(1);
    ASSERT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::FIRE);
    // Power is four times its normal value here. An upgrade begun now could double 40 instead of
    // 10, so the request is refused and the status stays Working.
    gun->SetUpgradeTower();
    EXPECT_EQ(gun->status(), UnitStatus::Working);
    EXPECT_EQ(gun->StatusUpgrade, UPGRADE_STATUS::FREE);
    while (gun->StatusHellFire == HELLFIRE_STATUS::FIRE) Steps(1);
    EXPECT_FLOAT_EQ(gun->Dictionary_CurrentValue.at("Power"), 10);
    gun->SetUpgradeTower();
    RunUntilWorking(gun);
    EXPECT_EQ(gun->UpgradeStage, 2);
    // Doubled from the restored 10, which shows that nothing of the burst was left in it.
    EXPECT_FLOAT_EQ(gun->Dictionary_CurrentValue.at("Power"), 20);
}

TEST_F(TowerFire, TheLaserHoldsItsBeamAlongItsBodyAndWidensItDuringHellFire) {
    auto* laser = Built<Lazer>("TOWER_LAZER", {0, 0}, 1);
    PlasmaRenderer* beam = laser->lazerEffect1.Get();
    LineRenderer* line = laser->lineTrace1.Get();
    ASSERT_TRUE(beam && line);
    EXPECT_EQ(beam->trRotate.Get(), laser->gTower.Get());
    Steps(2);
    EXPECT_FALSE(line->enabled());
    UnitEnemy* e = Enemy({3, 5});
    int shots = 0;
    for (int i = 0; i < 200 && shots == 0; ++i) {
        Steps(1);
        shots = laser->CountOfTowerFire;
    }
    ASSERT_GT(shots, 0);
    // The beam is checked one step after the first shot.
    Steps(1);
    EXPECT_TRUE(beam->isTarget);
    EXPECT_TRUE(line->enabled());
    // The end point lies along the body's facing, at the target's distance.
    Vec2 from = laser->gTower->transform().position();
    float distance = Vec2::Distance(from, e->transform().position());
    Vec2 facing = laser->gTower->transform().up();
    // The expected end is built from the body's facing and not from the enemy's position, so the
    // beam has to stay in line with the turret even when the aim is slightly off.
    EXPECT_NEAR(Vec2::Distance(beam->targetPoint, from + facing * distance), 0, 1e-3f);
    EXPECT_FLOAT_EQ(line->startWidth, 0.5f);
    float power = laser->Dictionary_CurrentValue.at("Power");
    laser->EnableHellFire();
    Steps(1);
    laser->TowerHellFire();
    Steps(1);
    EXPECT_FLOAT_EQ(line->startWidth, 1.0f);
    EXPECT_FLOAT_EQ(laser->Dictionary_CurrentValue.at("Power"), power * 4);
    while (laser->StatusHellFire == HELLFIRE_STATUS::FIRE) Steps(1);
    EXPECT_FLOAT_EQ(line->endWidth, 0.5f);
    EXPECT_FLOAT_EQ(laser->Dictionary_CurrentValue.at("Power"), power);
    // The target leaves the range: the beam is cleared and hidden once.
    // (A turning tower checks the range once it has turned to the target again.)
    e->VirtualPosition = {30, 30};
    Steps(200);
    EXPECT_FALSE(beam->isTarget);
    EXPECT_FALSE(line->enabled());
    EXPECT_FALSE(beam->startFlareEffect->gameObject()->activeSelf());
    // Switched on by hand after the beam was cleared: code that hid the flare on each update would
    // switch it off again within these three steps.
    beam->startFlareEffect->gameObject()->SetActive(true);
    Steps(3);
    EXPECT_TRUE(beam->startFlareEffect->gameObject()->activeSelf()) << "hidden once, not every frame";
}

TEST_F(TowerFire, PauseStopsTheTowerSoundsAndResumePlaysOnlyThoseThatPlayed) {
    SilentAudioDevice device;
    AudioDevice::SetMain(&device);
    GameMixer::SetUp(device.mixer());
    auto* gun = Built<MachineGun>("TOWER_MACHINE_GUN", {0, 0});
    AudioSource* fire = gun->sndFire.Get();
    ASSERT_TRUE(fire && fire->clip());
    fire->Play();
    ASSERT_TRUE(fire->isPlaying());
    EventBus::Current().Broadcast(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, true);
    EXPECT_FALSE(fire->isPlaying());
    EventBus::Current().Broadcast(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, false);
    EXPECT_TRUE(fire->isPlaying());
    // The sound is stopped before the second pause, so that resume has nothing to bring back; a
    // resume that played whatever it finds would start it here.
    fire->Stop();
    EventBus::Current().Broadcast(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING, true);
    EventBus::Current().Broadcast(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING, false);
    EXPECT_FALSE(fire->isPlaying());
    // The device is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    AudioDevice::SetMain(nullptr);
}

}  // namespace
