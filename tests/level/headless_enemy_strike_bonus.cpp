// What a killed enemy leaves for the strike manager (its strike bonus), and its speed factor
// after a freeze from either side of full speed.
#include <memory>
#include <string>
#include <vector>

#include "tests/level/EnemyFixture.h"
#include "tests/level/TestManagers.h"

#include "core/EngineAudio.h"
#include "engine/AudioFixtures.h"
#include "engine/Paths.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/AudioSource.h"

namespace {

// By the row helper the speed is 0.5 units a second, so a walker covers 0.01 in a fixed step of
// 0.02 s.
UnitEnemyData Walker() {
    return EnemyRow("Walker_1", PATH_TYPE::GROUND, UNIT_TYPE::MACHINE, "enemy_car_1", 100, 0, 5, 0.5f, 1);
}

struct Drop {
    std::string strikeName;
    Vec2 point;
    bool isReplay;
};

// The enemy level with the strike manager's side of the bonus recorded, and an audio manager
// whose bonus source holds a short generated clip on the silent sound device.
struct StrikeBonusTest : EnemyLevelTest {
    // Filled by the callback set in SetUp, in the order the drops come; a test that kills more
    // than one carrier clears it in between.
    std::vector<Drop> drops;
    // The strike manager's side of the bonus.
    TestManagerParts strikeParts;
    TempFolder sounds;
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
    // Read while the fixture is constructed, before SetUp swaps the main device, so that TearDown
    // can put the former one back.
    AudioDevice* previousDevice = AudioDevice::Main();
    EngineAudio* audio = nullptr;

    void SetUp() override {
        EnemyLevelTest::SetUp();
        // Stands in for the real drop: it stores the arguments and creates nothing. It captures
        // the fixture, so it may only be called while the fixture lives.
        strikeParts.DropStrikeBonus = [this](const std::string& name, Vec2 point, bool isReplay) {
            drops.push_back({name, point, isReplay});
        };
        GameObject::Create("EngineStrike")->AddComponent<TestStrikeManager>()->parts = &strikeParts;
        // 22050 samples last one second, far longer than the four fixed steps (0.08 s) from a
        // spawn to the check that the sound plays. The file must exist and the generated folder be
        // set before SetClip below looks for it.
        WriteSineWav(sounds / "audio/Sounds/BONUS.wav", 22050);
        Paths::SetGeneratedDir(sounds.path);
        AudioDevice::SetMain(device.get());
        audio = GameObject::Create("EngineAudio")->AddComponent<EngineAudio>();
        audio->UIButtonBonus = GameObject::Create("UIButtonBonus")->AddComponent<AudioSource>();
        ASSERT_TRUE(audio->UIButtonBonus->SetClip("Sounds/BONUS"));
        Managers::engineAudio = audio;
    }

    // The main device and the generated folder are shared by the whole process. Both are restored
    // here, before the fixture's own device and folder are destroyed, or later tests would be left
    // with dead ones.
    void TearDown() override {
        Managers::engineStrike = nullptr;
        Managers::engineAudio = nullptr;
        AudioDevice::SetMain(previousDevice);
        Paths::SetGeneratedDir(TD_GENERATED_DIR);
        EnemyLevelTest::TearDown();
    }

    // A walker carrying a bonus, killed in the next fixed step; the drawn position it died at.
    Vec2 KillCarrying(UnitEnemy* unit, const std::string& strikeName) {
        unit->StrikeBonusName = strikeName;
        // Three steps first, so that the place of death differs from the place of the spawn.
        Steps(3);
        // One point more than the health left, with force 0 so that armour takes nothing off. The
        // death itself is handled in the next fixed step, so the position is read in between.
        unit->AddDamage(nullptr, unit->HealthCurrent + 1, 0);
        Vec2 drawn = unit->transform().position();
        Steps(1);
        return drawn;
    }
};

TEST_F(StrikeBonusTest, AKilledEnemyHandsItsBonusOverOnceAsAPickUpOrInAReplayAsTheStrike) {
    struct Case {
        bool gameLogReplay, gameReplay;
        bool isReplay;
    };
    // All four combinations of the two switches: only both together turn the bonus into a replayed
    // strike, while either one alone still gives a pick-up.
    for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                          Case{true, true, true}}) {
        SCOPED_TRACE(std::string("GameLogReplay ") + (c.gameLogReplay ? "on" : "off") + ", GameReplay " +
                     (c.gameReplay ? "on" : "off"));
        // Drops and sound outlive a pass of the loop, so both are reset, or a case could pass on
        // what the one before it left.
        drops.clear();
        audio->UIButtonBonus->Stop();
        dataManager->UserData.GameLogReplay = c.gameLogReplay;
        dataManager->UserData.GameReplay = c.gameReplay;
        UnitEnemy* unit = Spawn(Walker());
        Vec2 drawn = KillCarrying(unit, "STRIKE_AIR");
        ASSERT_EQ(unit->status(), UnitStatus::Remove) << "killed, and its death shown";
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0].strikeName, "STRIKE_AIR");
        EXPECT_EQ(drops[0].isReplay, c.isReplay);
        EXPECT_NEAR(drops[0].point.x, drawn.x, 1e-5);
        EXPECT_NEAR(drops[0].point.y, drawn.y, 1e-5);
        EXPECT_GT(drawn.y, 0) << "the enemy had walked: the point is where it died, not where it spawned";
        EXPECT_TRUE(unit->StrikeBonusName.empty());
        EXPECT_EQ(audio->UIButtonBonus->isPlaying(), c.isReplay) << "the bonus sound belongs to the replay";
        Steps(5);
        EXPECT_EQ(drops.size(), 1u) << "dropped once";
    }
}

TEST_F(StrikeBonusTest, NothingIsDroppedByAnEscapeOrByAnEnemyWithoutBonus) {
    UnitEnemy* plain = Spawn(Walker());
    KillCarrying(plain, "");
    EXPECT_EQ(plain->status(), UnitStatus::Remove);

    // The lane is 22 long and a step covers 0.01, so from 21.995 the first step already takes the
    // runner past the end, alive and with its bonus.
    UnitEnemy* runner = Spawn(Walker(), "Road Ground", 0, 21.995f);
    runner->StrikeBonusName = "STRIKE_NAPALM";
    Steps(3);
    EXPECT_EQ(level->GetHealth(), 19) << "it got through";
    EXPECT_TRUE(drops.empty());
    EXPECT_FALSE(audio->UIButtonBonus->isPlaying());
}

TEST_F(StrikeBonusTest, AKillWithoutAStrikeManagerStillEmptiesTheName) {
    // Taken away after SetUp has put it in place, so the kill runs with no one to receive the
    // bonus.
    Managers::engineStrike = nullptr;
    UnitEnemy* unit = Spawn(Walker());
    KillCarrying(unit, "STRIKE_AIR");
    EXPECT_EQ(unit->status(), UnitStatus::Remove);
    EXPECT_TRUE(unit->StrikeBonusName.empty());
    EXPECT_EQ(level->DestroyUnitEnemyCount, 1) << "the kill itself is counted as ever";
}

TEST_F(StrikeBonusTest, AfterAFreezeTheSpeedFactorEasesBackToOneFromEitherSide) {
    // 0.5 slows the enemy and 1.6 speeds it up, so the way back to 1 is tested both rising and
    // falling.
    for (float factor : {0.5f, 1.6f}) {
        SCOPED_TRACE(factor);
        UnitEnemy* unit = Spawn(Walker());
        unit->FrozenTime = 0.1f;
        unit->FrozenVelosityCoeff = factor;
        // 0.1 s is five steps; the sixth covers a rounding remainder that could keep the freeze
        // alive. From 0.5 the factor is then near 0.8, from 1.6 near 1.2, both clear of the 0.15
        // margin below.
        Steps(6);
        ASSERT_LE(unit->FrozenTime, 0);
        float after = unit->VelosityCoeff;
        EXPECT_GT(std::abs(after - 1), 0.15f) << "the freeze moved it";
        Steps(1);
        // Each step without a freeze closes a tenth of the gap to 1, whatever its sign.
        EXPECT_NEAR(unit->VelosityCoeff, after + (1 - after) * 0.1f, 1e-5);
        Steps(200);
        EXPECT_NEAR(unit->VelosityCoeff, 1, 1e-3);
    }
}

}  // namespace
