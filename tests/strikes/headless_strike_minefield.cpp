// The minefield and its mines in a working test level: where the mines are laid, how the charge
// level changes them, when they arm (ground and sea trigger distances, explosion points, air
// units, doomed enemies) and when they blast, the strike's place in the wave save and its replay,
// and a picture of a field with a blast in it.
#include <cmath>
#include <filesystem>

#include "StrikeFixture.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "strikes/MineStrike.h"
#include "strikes/StrikeDataCheck.h"
#include "strikes/WBomberMine.h"
#include "towers/TowerPictures.h"

namespace {

// The helpers return raw pointers, and a strike or mine goes away by itself once it has finished.
// A test that steps past that point has to hold the object in a Ref and ask the Ref.
struct MinefieldTest : StrikeLevelTest {
    // An owned minefield with its values set by hand, charged by a level and launched at a point
    // as a valid release does.
    MineStrike* Launch(Vec2 target, std::initializer_list<std::pair<const char*, float>> values = {}, int level = 0) {
        // Launch hands back null when no minefield could be made, so a test checks the result
        // before using it.
        MineStrike* strike = Owned<MineStrike>("STRIKE_MINEFIELD");
        if (!strike) return nullptr;
        // Each value goes into both dictionaries, so the upgrade below works from the test's
        // number whether it reads the default or the current one.
        for (const auto& [k, v] : values) strike->Dictionary_DefaultValue[k] = strike->Dictionary_CurrentValue[k] = v;
        // The strike leaves the owned list but its object lives on to lay the mines.
        strikes->StartRoutine(strikes->DeleteStrikeBase(strike));
        strike->UpgradeLevel = level;
        // The charge has to be applied before Launching, because the first mine is laid inside
        // that call and takes the strike's values as they are then.
        strike->UpgradeStrike(static_cast<float>(level));
        strike->Launching(target);
        return strike;
    }

    // Returns the mines that still exist, in laying order. A mine that is gone is skipped, so
    // after a blast the list is shorter than countLaid and later indexes move down by one.
    std::vector<WBomberMine*> Laid(MineStrike* strike) {
        std::vector<WBomberMine*> out;
        for (const Ref<GameObject>& ref : strike->Mines)
            if (GameObject* o = ref.Get())
                if (auto* m = o->GetComponent<WBomberMine>()) out.push_back(m);
        return out;
    }

    // A mine laid by hand at a point and started.
    WBomberMine* Mine(Vec2 at, float power = 100, float radius = 2) {
        GameObject* object = Templates::Instantiate(StrikeTemplates::Mine, at, 0);
        auto* mine = object ? object->GetComponent<WBomberMine>() : nullptr;
        if (!mine) return nullptr;
        // The point, power and radius are set before the first step, so the mine never runs a step
        // with other values.
        mine->TargetPoint = at;
        mine->Dictionary_CurrentValue["Power"] = power;
        mine->Dictionary_CurrentValue["FireRadiusWeapon"] = radius;
        Steps(1);
        return mine;
    }
};

// Degrees from 0 up to 360, counter-clockwise from the x axis. atan2 gives -180 to 180, so
// negative results are moved up a turn: {0, -1} gives -90 and becomes 270.
float AngleOf(Vec2 d) {
    float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    return a < 0 ? a + 360 : a;
}

}  // namespace

// With four mines the spacing is 360 / 4 = 90 degrees. The first mine takes the centre, so only
// three places on the ring are filled and 270 stays empty.
TEST_F(MinefieldTest, FourMinesLieNearTheTargetAndAtZeroNinetyAndOneEightyDegreesOneIntervalApart) {
    const Vec2 target{2, -1};
    MineStrike* strike = Launch(target, {{"MaxBomb", 4}, {"FireRadiusWeapon", 3}, {"DispersionRadius", 1.5f},
                                         {"TimeIntervalInCycle", 0.1f}});
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->countLaid, 1) << "the first mine is laid in the launch's own step";
    // 0.1 s is five fixed steps of 0.02 s, so four steps must add nothing and the fifth lays the
    // second mine.
    Steps(4);
    EXPECT_EQ(strike->countLaid, 1);
    Steps(1);
    EXPECT_EQ(strike->countLaid, 2) << "the next after 0.1 s of fixed steps";
    // The last two mines need ten more steps; twenty also leaves the strike alive, since it waits
    // over a second after its last mine.
    Steps(20);
    ASSERT_EQ(strike->countLaid, 4);
    const std::vector<WBomberMine*> mines = Laid(strike);
    ASSERT_EQ(mines.size(), 4u);
    // The centre mine is scattered by up to half the dispersion on each axis: 1.5 / 2 = 0.75.
    EXPECT_LE(std::fabs(mines[0]->TargetPoint.x - target.x), 0.75f);
    EXPECT_LE(std::fabs(mines[0]->TargetPoint.y - target.y), 0.75f);
    EXPECT_FLOAT_EQ(mines[1]->TargetPoint.y, target.y) << "the second mine sits at angle 0";
    const float expected[] = {0, 90, 180};
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vec2 d = mines[i]->TargetPoint - target;
        // Inside the ring by an inset between 0.5 and the dispersion on each axis.
        EXPECT_LE(d.Length(), 3 - 0.5f + 1e-4f);
        EXPECT_GE(d.Length(), 3 - 1.5f - 1e-4f);
        float off = std::fabs(AngleOf(d) - expected[i - 1]);
        // Angles wrap, so the shorter way round is taken: 359.9 against 0 differs by 359.9, and
        // 360 - 359.9 leaves 0.1.
        EXPECT_LT(std::min(off, 360 - off), 1.f);
        EXPECT_EQ(mines[i]->WeaponType, WEAPON_TYPE::BOMBER_MINE);
        EXPECT_EQ(mines[i]->gameObject()->tag(), "WeaponMine");
        EXPECT_FALSE(mines[i]->TowerOwner);
        // Its logical position is where it lies (so its explosion is recorded there).
        EXPECT_EQ(mines[i]->VirtualPosition.x, mines[i]->TargetPoint.x);
        EXPECT_EQ(mines[i]->VirtualPosition.y, mines[i]->TargetPoint.y);
    }
    // The last mine fell on step 15, so the strike ends near step 15 + 5 + 50 = 70. The check
    // after four more steps is at step 29, the one after sixty more at step 89.
    Ref<MineStrike> ref(strike);
    Steps(4);
    EXPECT_TRUE(ref) << "one interval after the last mine, then a second";
    Steps(60);
    EXPECT_FALSE(ref);
}

// Mines are laid while the count is below MaxBomb, without rounding: with 2.5 the counts 0, 1 and
// 2 all pass, which makes three mines.
TEST_F(MinefieldTest, TheMineCountIsAFloatAndTheRingSpacingFollowsIt) {
    struct Case {
        float bombs;
        int laid;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2.5f, 3}}) {
        SCOPED_TRACE(c.bombs);
        MineStrike* strike = Launch({0, 0}, {{"MaxBomb", c.bombs}, {"TimeIntervalInCycle", 0.02f}});
        Ref<MineStrike> ref(strike);
        // One step per mine lays all three well within ten steps, and the strike is still in its
        // closing second, so its pointer may be read.
        Steps(10);
        EXPECT_EQ(strike->countLaid, c.laid);
        if (c.laid == 3) {
            const std::vector<WBomberMine*> mines = Laid(strike);
            // The target is the origin, so a mine's point is also its offset. The third mine is
            // one spacing past angle 0: 360 / 2.5 = 144.
            float off = std::fabs(AngleOf(mines[2]->TargetPoint) - 144);
            EXPECT_LT(std::min(off, 360 - off), 1.f) << "2 pi / 2.5 apart";
        }
        Steps(60);
        EXPECT_FALSE(ref);
    }
}

TEST_F(MinefieldTest, ChargeLevelThreeGivesTripleThePowerAWiderRingAndTwoMoreMines) {
    MineStrike* strike = Launch({0, 0}, {{"Power", 10}, {"FireRadiusWeapon", 2}, {"MaxBomb", 4}}, 3);
    EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["Power"], 30);
    EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["FireRadiusWeapon"], 2.4f);
    EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["MaxBomb"], 6);
    // Five intervals must fit into these 0.8 s, so this holds while the row's interval is at most
    // eight steps, 0.16 s.
    Steps(40);
    EXPECT_EQ(strike->countLaid, 6);
    for (WBomberMine* m : Laid(strike)) EXPECT_FLOAT_EQ(m->Dictionary_CurrentValue["Power"], 30);
    // Levels 0 and 1 keep the defaults.
    for (int level : {0, 1}) {
        MineStrike* plain = Launch({0, 0}, {{"Power", 10}, {"FireRadiusWeapon", 2}, {"MaxBomb", 4}}, level);
        EXPECT_FLOAT_EQ(plain->Dictionary_CurrentValue["Power"], 10) << level;
        EXPECT_FLOAT_EQ(plain->Dictionary_CurrentValue["MaxBomb"], 4) << level;
    }
}

TEST_F(MinefieldTest, TheRingInsetIsDrawnBetweenTheSmallerAndTheLargerBound) {
    // A fixed seed makes the 400 draws the same on every run, so the spread check below can't fail
    // by chance.
    Random::InitState(11);
    for (float dispersion : {0.2f, 0.5f, 1.5f}) {
        // The dispersion may lie on either side of 0.5: 0.2 gives a band of 0.2 to 0.5, 1.5 gives
        // 0.5 to 1.5, and 0.5 leaves a band of no width where the spread check is skipped.
        const float lo = std::min(0.5f, dispersion), hi = std::max(0.5f, dispersion);
        float seenLo = 1e9f, seenHi = -1e9f;
        for (int i = 0; i < 400; ++i) {
            const float r = MineStrike::Inset(dispersion);
            seenLo = std::min(seenLo, r);
            seenHi = std::max(seenHi, r);
        }
        EXPECT_GE(seenLo, lo) << dispersion;
        EXPECT_LE(seenHi, hi) << dispersion;
        if (hi > lo) {
            EXPECT_GT(seenHi - seenLo, (hi - lo) * 0.8f) << "spread over the band";
        }
    }
}

TEST_F(MinefieldTest, AMineArmsAtItsTriggerDistanceForGroundAndSeaButNeverForAirOrTheDoomed) {
    struct Case {
        const char* what;
        Vec2 offset;
        PATH_TYPE road;
        bool arms;
    };
    const Case cases[] = {{"ground at 0.75", {0.75f, 0}, PATH_TYPE::GROUND, true},
                          {"ground at 0.76", {0.76f, 0}, PATH_TYPE::GROUND, false},
                          {"sea at 1.0", {0, 1.0f}, PATH_TYPE::SEA, true},
                          {"sea at 1.02", {0, 1.02f}, PATH_TYPE::SEA, false},
                          {"air on top", {0, 0}, PATH_TYPE::AIR, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index comes from the element's address, so c must stay a reference. Mines land at x
        // = -20, -10, 0, 10 and 20, far enough apart that an enemy can reach only its own.
        const Vec2 at{static_cast<float>(&c - cases) * 10 - 20, 5};
        WBomberMine* mine = Mine(at);
        ASSERT_NE(mine, nullptr);
        Enemy(at + c.offset, 1000, c.road);
        Steps(1);
        EXPECT_EQ(mine->detonatorStart, c.arms);
    }
    // An explosion point within reach arms it although the enemy itself stands at 0.76.
    WBomberMine* mine = Mine({0, -8});
    UnitEnemy* long_ = Enemy({0.76f, -8}, 1000);
    // The unarmed state is checked first, so the arming below can only come from the explosion
    // point.
    Steps(2);
    EXPECT_FALSE(mine->detonatorStart);
    // The point is an offset from the enemy: 0.76 - 0.3 = 0.46, inside the 0.75 ground distance.
    long_->ExplosionPosition = std::vector<Vec2>{{-0.3f, 0}};
    Steps(1);
    EXPECT_TRUE(mine->detonatorStart);
    // An enemy whose reserved damage already dooms it does not.
    WBomberMine* spared = Mine({10, -8});
    UnitEnemy* doomed = Enemy({10, -8}, 100);
    // Reserved damage equal to the health, 100 against 100, already counts as doomed.
    doomed->theoreticalDamage = 100;
    Steps(2);
    EXPECT_FALSE(spared->detonatorStart);
}

TEST_F(MinefieldTest, TheBlastComesHalfASecondAfterArmingEvenWhilePausedAndHitsWhoStandsThen) {
    Ref<WBomberMine> mine(Mine({3, 3}, 500, 2));
    UnitEnemy* walker = Enemy({3.5f, 3}, 5000);
    UnitEnemy* late = Enemy({9, 3}, 5000);
    UnitEnemy* plane = Enemy({3, 3}, 5000, PATH_TYPE::AIR);
    Steps(1);
    ASSERT_TRUE(mine->detonatorStart);
    // Someone walks into range during the fuse; the game pauses.
    late->VirtualPosition = {4, 3};
    Work(false);
    Steps(24);
    EXPECT_EQ(mine->status(), UnitStatus::Working);
    EXPECT_FLOAT_EQ(walker->HealthCurrent, 5000);
    Steps(1);
    // The mine may already be destroyed here, so the Ref is tested before its status is read.
    EXPECT_TRUE(!mine || mine->status() != UnitStatus::Working) << "the 25th fixed step of 0.02 s after arming";
    // Damage falls off in a straight line with distance: 1 - 0.5 / 2 = 0.75 of the power here, and
    // 1 - 1 / 2 = 0.5 for the enemy one unit away.
    EXPECT_NEAR(walker->HealthCurrent, 5000 - 500 * 0.75f, 1);
    EXPECT_NEAR(late->HealthCurrent, 5000 - 500 * 0.5f, 1);
    EXPECT_FLOAT_EQ(plane->HealthCurrent, 5000) << "air units are not hit";
    Work(true);
}

TEST_F(MinefieldTest, MinesCloseTogetherEachRecordTheirExplosionWhereTheyLie) {
    const size_t before = level->ExplosionDataPool.size();
    Mine({-6, 2});
    Mine({-5.9f, 2});
    // One enemy is in reach of both mines, and its health is large enough to outlast both blasts.
    Enemy({-6, 2}, 1e6f);
    // One step to arm and 25 for the fuse, with two to spare.
    Steps(28);
    // This has to stop the test on a wrong count, because the lines below step back twice from the
    // end of the pool.
    ASSERT_EQ(level->ExplosionDataPool.size(), before + 2) << "no de-duplication between mines";
    auto it = level->ExplosionDataPool.end();
    const EngineLevel::ExplosionRecord second = *--it;
    const EngineLevel::ExplosionRecord first = *--it;
    EXPECT_FLOAT_EQ(first.x, -6);
    EXPECT_FLOAT_EQ(second.x, -5.9f);
    EXPECT_FLOAT_EQ(first.y, 2) << "not at the map's origin";
}

TEST_F(MinefieldTest, TheWaveSaveCarriesOwnedMinefieldsAndTheReplayLaysTheSameField) {
    MineStrike* owned = Owned<MineStrike>("STRIKE_MINEFIELD");
    ASSERT_NE(owned, nullptr);
    owned->UpgradeLevel = 2;
    owned->FireReloadTimeLeft = 7;
    const StrikeSaveRecord* saved = nullptr;
    // The list is kept in a local because saved points into it.
    const std::vector<StrikeSaveRecord> records = strikes->GetStrikes();
    for (const StrikeSaveRecord& r : records)
        if (r.name == "STRIKE_MINEFIELD") saved = &r;
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->items.size(), 1u);
    EXPECT_EQ(saved->items[0].UpgradeLevel, 2);
    // Restored into an empty list, it is a minefield again with its level and time.
    StrikeSaveRecord record = *saved;
    strikes->StartRoutine(strikes->DeleteStrikeBase(owned));
    // The removal runs as a routine, so the owned count is read only after a step.
    Steps(1);
    ASSERT_EQ(strikes->OwnedCount("STRIKE_MINEFIELD"), 0);
    ASSERT_TRUE(strikes->RestoreStrike(record));
    Steps(1);
    ASSERT_EQ(strikes->OwnedCount("STRIKE_MINEFIELD"), 1);
    std::vector<MineStrike*> restored = All<MineStrike>();
    MineStrike* back = nullptr;
    for (MineStrike* m : restored)
        if (m->UpgradeLevel == 2) back = m;
    ASSERT_NE(back, nullptr);
    // The tolerance leaves room for the countdown to run for a step or two of 0.02 s.
    EXPECT_NEAR(back->FireReloadTimeLeft, 7, 0.05f) << "charging on from where it was";

    // A live launch and a replayed one from the same seed lay the same field.
    auto field = [&](bool replay) {
        // Both runs start from the same random state. A draw added to only one of the two paths
        // before its mines are laid would shift that field and break the exact comparison.
        Random::InitState(5);
        std::vector<Vec2> at;
        MineStrike* strike = nullptr;
        if (replay) {
            strikes->ReplayAirStrike("STRIKE_MINEFIELD", {{1, 2}});
            for (MineStrike* m : All<MineStrike>())
                if (m->countLaid > 0) strike = m;
        } else {
            strike = Launch({1, 2}, {}, 2);
        }
        if (!strike) return at;
        // 0.9 s must be enough for all seven mines, yet it is shorter than the strike's closing
        // second, so the strike can still be read afterwards.
        Steps(45);
        for (WBomberMine* m : Laid(strike)) at.push_back(m->TargetPoint);
        GameObject::Destroy(strike->gameObject());
        // The strike's list is still read after its Destroy call, which relies on the removal
        // coming later; the step below lets it happen before the next run.
        for (WBomberMine* m : Laid(strike)) GameObject::Destroy(m->gameObject());
        Steps(1);
        return at;
    };
    const std::vector<Vec2> replayed = field(true);
    const std::vector<Vec2> live = field(false);
    ASSERT_EQ(replayed.size(), 7u) << "level 2: one more mine than the row's six";
    ASSERT_EQ(live.size(), replayed.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(live[i].x, replayed[i].x) << i;
        EXPECT_EQ(live[i].y, replayed[i].y) << i;
    }
}

TEST(StrikeRowCheck, ANapalmRunThatCannotMoveAndFireThatNeverTicksAreRefused) {
    struct Case {
        const char* kind;
        const char* key;
        float value;
        bool kept;
    };
    for (Case c : {Case{"STRIKE_NAPALM", "Velosity", 0, false}, Case{"STRIKE_NAPALM", "Velosity", -2, false},
                   Case{"STRIKE_NAPALM", "Velosity", 16, true},
                   Case{"STRIKE_NAPALM", "TimeIntervalBurningDamage", 0, false},
                   Case{"STRIKE_NAPALM", "TimeIntervalBurningDamage", 0.5f, true},
                   Case{"STRIKE_ARTILLERY", "Velosity", 0, true}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.key + " " + std::to_string(c.value));
        StrikeData row;
        row.Name = c.kind;
        row.Dictionary_Data["FireReload"] = 40;
        row.Dictionary_Data["Velosity"] = 16;
        // The tested key is written last so that it replaces the valid speed of 16 when that is
        // the key under test.
        row.Dictionary_Data[c.key] = c.value;
        std::string error;
        EXPECT_EQ(StrikeDataCheck::CheckRow(row, nullptr, error), c.kept) << error;
        if (!c.kept) {
            // A refusal must name the offending key in its message.
            EXPECT_NE(error.find(c.key), std::string::npos) << error;
        }
    }
    // A napalm row whose speed is written but is no number (a minus sign) is refused too.
    StrikeData row;
    row.Name = "STRIKE_NAPALM";
    row.Dictionary_Data["FireReload"] = 40;
    StrikeDataCheck::TextRow text;
    text["Velosity"] = "-5";
    std::string error;
    EXPECT_FALSE(StrikeDataCheck::CheckRow(row, &text, error));
}

namespace {

struct MinefieldPicture : MinefieldTest {
    // The render system is built on this device, so the device is declared first: members are
    // destroyed in reverse order and the system goes before it.
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(640, 400);
    std::unique_ptr<RenderSystem> system;
    Camera* camera = nullptr;

    void SetUp() override {
        // The base set-up comes first because the lines below use its world and level.
        MinefieldTest::SetUp();
        system = std::make_unique<RenderSystem>(world, *device);
        camera = MainCamera({0, 0}, 6);
        camera->backgroundColor = Color{0.36f, 0.45f, 0.28f, 1};
        StrikeExplosions::UseFor(*level);
    }
};

}  // namespace

TEST_F(MinefieldPicture, TheLaidMinesShowAndABlastShowsWhereOneWentOff) {
    MineStrike* strike = Launch({0, 0}, {{"MaxBomb", 6}, {"TimeIntervalInCycle", 0.02f}});
    Steps(10);
    const std::vector<WBomberMine*> mines = Laid(strike);
    ASSERT_EQ(mines.size(), 6u);
    Ref<WBomberMine> blasted(mines[1]);
    // The enemy's health lets it stand through the blast. From here on mine 1 is reached only
    // through its Ref, since its raw pointer may go stale.
    Enemy(mines[1]->TargetPoint, 1e6f);
    Steps(28);
    system->DrawFrame();
    Image frame = device->ReadLastFrame();
    const std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    frame.SavePng((folder / "minefield.png").string());
    // A corner pixel stands for bare ground, so no mine or effect may be drawn there.
    const Pixel ground = frame.Get(2, 2);
    auto differs = [&](Vec2 world) {
        Vec2 p = camera->WorldToScreenPoint(world);
        Pixel px = frame.Get(int(p.x), int(p.y));
        // The sum of the three channel differences, 0 for bare ground; a mine has to exceed 30.
        return std::abs(px.r - ground.r) + std::abs(px.g - ground.g) + std::abs(px.b - ground.b);
    };
    EXPECT_TRUE(!blasted || blasted->status() != UnitStatus::Working) << "the mine under the enemy went off";
    for (size_t i : {2u, 3u, 4u}) EXPECT_GT(differs(mines[i]->TargetPoint), 30) << "mine " << i << " shows";
}
