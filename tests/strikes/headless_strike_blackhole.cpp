// The black hole in a working test level: whom it takes and in which order, how long it keeps
// them and how a pause holds them away, how many it takes, how the charge level widens it, that
// an enemy pooled and spawned again after the launch is not taken, its place in the wave save and
// its replay, and a picture of the hole at work.
#include <filesystem>
#include <map>

#include "StrikeFixture.h"
#include "engine/Paths.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "strikes/BlackHoleStrike.h"
#include "towers/TowerPictures.h"

namespace {

// Runs a launched black hole one fixed step at a time and checks who leaves the map and who
// returns, by status and by active flag. Launch takes the strike off the owned list, charges it
// and fires it; Watch then steps the level until the strike is gone and notes the events by name
// and step. Enemies meant to be taken must stand on the map before Launch, because later arrivals
// are passed over. The picture fixture at the end adds a camera and an offscreen device to the
// same helpers.
struct BlackHoleTest : StrikeLevelTest {
    // An owned black hole with its values set by hand, charged by a level and launched at a point
    // as a valid release does.
    BlackHoleStrike* Launch(Vec2 target, std::initializer_list<std::pair<const char*, float>> values = {},
                            int level = 0) {
        BlackHoleStrike* strike = Owned<BlackHoleStrike>("STRIKE_BLACKHOLE");
        if (!strike) return nullptr;
        // Written to both tables, so the value holds whether the strike reads its default or its
        // current one, and the upgrade below starts from it too.
        for (const auto& [k, v] : values) strike->Dictionary_DefaultValue[k] = strike->Dictionary_CurrentValue[k] = v;
        // No sounds: the strike's linger is its interval alone.
        strike->soundFxList1.clear();
        strike->AudioSourceFx1 = nullptr;
        strike->AudioSourceFx2 = nullptr;
        // Takes the strike off the owned list as a used one; the object itself lives on and is
        // launched below.
        strikes->StartRoutine(strikes->DeleteStrikeBase(strike));
        strike->UpgradeLevel = level;
        // Must come before Launching, since the first capture happens inside that call and already
        // needs the widened radius.
        strike->UpgradeStrike(static_cast<float>(level));
        strike->Launching(target);
        return strike;
    }

    // Both signs are required: an enemy disabled but still active counts neither as away nor as
    // back.
    static bool Away(const UnitEnemy* e) {
        return e->status() == UnitStatus::Disable && !e->gameObject()->activeSelf();
    }
    static bool Back(const UnitEnemy* e) {
        return e->status() == UnitStatus::Working && e->gameObject()->activeSelf();
    }

    // Steps one at a time until the strike is gone (at most max), noting the step at which each
    // of the watched enemies went away and came back.
    struct Timeline {
        // Name and step of each event; step 0 means it had already happened when Watch began, as
        // with the capture made by the launch itself.
        std::vector<std::pair<std::string, int>> taken, returned;
        int steps = 0;
    };
    // The Ref reads as null once the strike is destroyed, which ends the loop; max only stops a
    // strike that stays on from hanging the test.
    Timeline Watch(BlackHoleStrike* strike, const std::vector<UnitEnemy*>& enemies, int max = 2000) {
        Timeline t;
        Ref<BlackHoleStrike> ref(strike);
        std::map<const UnitEnemy*, bool> away;
        auto look = [&] {
            for (UnitEnemy* e : enemies) {
                // A first lookup in the map gives false, so an enemy already away at the first
                // look is still noted as taken, at step 0.
                if (Away(e) && !away[e]) t.taken.emplace_back(e->UniqueName(), t.steps);
                // Needs an earlier absence, otherwise enemies that were not captured would be
                // noted as returned.
                if (Back(e) && away[e]) t.returned.emplace_back(e->UniqueName(), t.steps);
                away[e] = Away(e);
            }
        };
        look();
        while (ref && t.steps < max) {
            Steps(1);
            ++t.steps;
            look();
        }
        return t;
    }

    static std::vector<std::string> Names(const std::vector<std::pair<std::string, int>>& events) {
        std::vector<std::string> out;
        for (const auto& [name, step] : events) out.push_back(name);
        return out;
    }
};

}  // namespace

// Sorts seven candidates by path: 0.95 on the rim, 0.9 at sea, 0.8 on the ground before 0.8 in the
// air, then 0.5. The rim at exactly 4.5 is inside, 4.51 is outside, and a path of 0 keeps an enemy
// out although it stands near the centre.
TEST_F(BlackHoleTest, ItTakesTheFurthestAlongFirstOneByOneAndGivesThemBackInThatOrderWhereTheyWere) {
    struct Case {
        const char* name;
        Vec2 at;
        PATH_TYPE road;
        float positionPath;
    };
    // Target (0, 0), radius 4.5 (the shipped row).
    const Case cases[] = {{"ground-half", {1, 0}, PATH_TYPE::GROUND, 0.5f},
                          {"ground-far-along", {0, 2}, PATH_TYPE::GROUND, 0.8f},
                          {"air-as-far", {-2, 0}, PATH_TYPE::AIR, 0.8f},
                          {"sea-furthest", {0, -3}, PATH_TYPE::SEA, 0.9f},
                          {"ground-on-the-rim", {4.5f, 0}, PATH_TYPE::GROUND, 0.95f},
                          {"ground-just-outside", {0, 4.51f}, PATH_TYPE::GROUND, 0.99f},
                          {"ground-just-spawned", {0.5f, 0.5f}, PATH_TYPE::GROUND, 0}};
    std::vector<UnitEnemy*> enemies;
    for (const Case& c : cases) {
        UnitEnemy* e = Enemy(c.at, 1000, c.road, c.positionPath);
        // The events are compared by unique name, so each enemy gets its case's name before the
        // launch.
        e->_UniqueName = c.name;
        enemies.push_back(e);
    }
    // In steps of 0.02 s the interval of 0.1 s is 5 steps and the hold of 1 s is 50.
    BlackHoleStrike* strike = Launch({0, 0}, {{"TimeIntervalInCycle", 0.1f}, {"TimeInSubspace", 1}});
    ASSERT_NE(strike, nullptr);
    EXPECT_TRUE(Away(enemies[4])) << "the first is taken in the launch's own step";
    // Spawned after the launch, inside the circle and furthest along: never taken.
    UnitEnemy* late = Enemy({1, 1}, 1000, PATH_TYPE::GROUND, 0.99f);
    late->_UniqueName = "late";
    enemies.push_back(late);
    const Timeline t = Watch(strike, enemies);

    const std::vector<std::string> order{"ground-on-the-rim", "sea-furthest", "ground-far-along", "air-as-far",
                                         "ground-half"};
    EXPECT_EQ(Names(t.taken), order) << "the furthest along first, ground before air when equal";
    EXPECT_EQ(Names(t.returned), order) << "given back in the order they were taken";
    for (size_t i = 1; i < t.taken.size(); ++i) {
        const int gap = t.taken[i].second - t.taken[i - 1].second;
        EXPECT_GE(gap, 5) << "0.1 s of fixed steps apart";
        EXPECT_LE(gap, 6);
    }
    for (size_t i = 1; i < t.returned.size(); ++i) {
        const int gap = t.returned[i].second - t.returned[i - 1].second;
        EXPECT_GE(gap, 5);
        EXPECT_LE(gap, 6);
    }
    // One second away after the last is taken (and its interval).
    ASSERT_FALSE(t.taken.empty());
    // 50 steps of hold and 5 of interval make 55; two more are allowed for the steps on which the
    // waits end.
    const int held = t.returned.front().second - t.taken.back().second;
    EXPECT_GE(held, 55);
    EXPECT_LE(held, 57);
    // Runs over the seven cases only; the late enemy sits behind them in the vector and has no
    // case to compare with.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(Back(enemies[i])) << "all walk on";
        EXPECT_EQ(enemies[i]->VirtualPosition.x, cases[i].at.x) << "where it was taken";
        EXPECT_EQ(enemies[i]->VirtualPosition.y, cases[i].at.y);
        EXPECT_FLOAT_EQ(enemies[i]->HealthCurrent, 1000) << "no damage";
    }
    // Five ground cases and the late enemy make six; the plane and the boat are not counted here.
    EXPECT_EQ(level->TargetListGround.size(), 6u) << "the captured stay in the target lists";
}

// The path values 0.6 and 0.5 fix the order, a before b, and the 0.2 s interval leaves ten steps
// between them in which to pause.
TEST_F(BlackHoleTest, APauseKeepsTheTakenAwayAndStopsEveryPhase) {
    UnitEnemy* a = Enemy({1, 0}, 1000, PATH_TYPE::GROUND, 0.6f);
    UnitEnemy* b = Enemy({2, 0}, 1000, PATH_TYPE::GROUND, 0.5f);
    BlackHoleStrike* strike = Launch({0, 0}, {{"TimeIntervalInCycle", 0.2f}, {"TimeInSubspace", 1}});
    ASSERT_TRUE(Away(a));
    // Paused between two captures: the second waits.
    Work(false);
    // 10 s of paused steps, fifty intervals long, so a timer that ran on would surely have taken
    // b.
    Steps(500);
    EXPECT_FALSE(Away(b)) << "no capture while paused";
    EXPECT_EQ(strike->phase, BlackHoleStrike::Phase::Capturing);
    Work(true);
    // Ten steps of interval and one spare.
    Steps(11);
    ASSERT_TRUE(Away(b));
    // Paused while holding: nobody comes back.
    Steps(30);
    ASSERT_EQ(strike->phase, BlackHoleStrike::Phase::Holding);
    Work(false);
    Steps(3000);
    EXPECT_TRUE(Away(a) && Away(b)) << "a paused level keeps its captured enemies away";
    Work(true);
    // 30 steps of the interval and hold had run before the pause. With 35 more the 60 are passed
    // and a returns, while b still has its own ten-step interval to wait.
    Steps(35);
    EXPECT_TRUE(Back(a)) << "30 s of the hold were left";
    // Paused between two releases.
    Work(false);
    Steps(500);
    EXPECT_TRUE(Away(b));
    Work(true);
    Steps(11);
    EXPECT_TRUE(Back(b));
}

TEST_F(BlackHoleTest, ItTakesAtMostItsTruncatedCountAndBelowOneNobodyButStillWaitsItsTime) {
    struct Case {
        float count;
        int taken;
    };
    // The count is cut toward zero: 0.5 takes nobody and 2.9 takes two, while 8 is limited by the
    // four enemies present.
    for (Case c : {Case{0.5f, 0}, Case{2.9f, 2}, Case{8, 4}}) {
        SCOPED_TRACE(c.count);
        // The enemies of the previous round are not destroyed, so the list is emptied to keep them
        // out of the next launch.
        level->TargetListGround.clear();
        std::vector<UnitEnemy*> enemies;
        // The farthest, at (3, 1), is about 3.2 from the centre and so within 4.5. The paths start
        // at 0.1, because 0 would exclude an enemy for another reason than the count.
        for (int i = 0; i < 4; ++i) enemies.push_back(Enemy({float(i), 1}, 1000, PATH_TYPE::GROUND, 0.1f * float(i + 1)));
        BlackHoleStrike* strike =
            Launch({0, 0}, {{"DamageCountTargets", c.count}, {"TimeIntervalInCycle", 0.1f}, {"TimeInSubspace", 0.5f}});
        const Timeline t = Watch(strike, enemies);
        EXPECT_EQ(static_cast<int>(t.taken.size()), c.taken);
        if (c.taken == 0) {
            // The hold, the interval and the second before it goes.
            EXPECT_GE(t.steps, 25 + 5 + 50);
            EXPECT_LE(t.steps, 25 + 5 + 50 + 4);
        }
        for (UnitEnemy* e : enemies) EXPECT_TRUE(Back(e));
    }
}

// Level 2 gives 4.5 × 1.1 = 4.95 and level 3 gives 4.5 × 1.2 = 5.4, so an enemy at 4.9 is reached
// from level 2 on.
TEST_F(BlackHoleTest, ChargeLevelsTwoAndThreeWidenTheCircleByTenPercentEachLevelsZeroAndOneDoNot) {
    struct Case {
        int level;
        float radius;
        bool takesTheOneAtFourNine;
    };
    for (Case c : {Case{0, 4.5f, false}, Case{1, 4.5f, false}, Case{2, 4.95f, true}, Case{3, 5.4f, true}}) {
        SCOPED_TRACE(c.level);
        level->TargetListGround.clear();
        UnitEnemy* e = Enemy({4.9f, 0}, 1000, PATH_TYPE::GROUND, 0.5f);
        BlackHoleStrike* strike = Launch({0, 0}, {}, c.level);
        EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["FireRadiusWeapon"], c.radius);
        EXPECT_EQ(Away(e), c.takesTheOneAtFourNine);
        EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["DamageCountTargets"], 8) << "only the radius changes";
        Watch(strike, {e}, 5000);
        EXPECT_TRUE(Back(e));
    }
}

TEST_F(BlackHoleTest, AnEnemyOfTheLaunchThatDiedAndCameBackFromThePoolIsNotTaken) {
    UnitEnemy* e = NamedEnemy("Soldier 3", {1, 0});
    e->PositionPath = 0.5f;
    UnitEnemy* busy = NamedEnemy("Soldier 4", {2, 0});
    busy->PositionPath = 0.7f;
    // busy is further along and goes first, which leaves the other enemy waiting for its turn when
    // it is replaced.
    BlackHoleStrike* strike = Launch({0, 0}, {{"TimeIntervalInCycle", 0.1f}});
    ASSERT_TRUE(Away(busy));
    // Soldier 3 dies and its object comes out of the pool as a new enemy within the circle.
    Reuse(e, "Soldier 9", {1, 0});
    // Set again so that the new enemy would qualify by place and by path; only its being another
    // enemy than at the launch may keep it out.
    e->PositionPath = 0.5f;
    // Two intervals of five steps, so the turn of the replaced enemy has passed.
    Steps(10);
    EXPECT_FALSE(Away(e)) << "another enemy than the one on the map at the launch";
    Watch(strike, {e, busy});
}

TEST_F(BlackHoleTest, TheWaveSaveCarriesAnOwnedBlackHoleAndTheReplayTakesTheSameEnemies) {
    BlackHoleStrike* owned = Owned<BlackHoleStrike>("STRIKE_BLACKHOLE");
    ASSERT_NE(owned, nullptr);
    owned->UpgradeLevel = 2;
    owned->FireReloadTimeLeft = 9;
    StrikeSaveRecord record;
    for (const StrikeSaveRecord& r : strikes->GetStrikes())
        if (r.name == "STRIKE_BLACKHOLE") record = r;
    ASSERT_EQ(record.items.size(), 1u);
    EXPECT_EQ(record.items[0].UpgradeLevel, 2);
    // Off the list and destroyed, so that what is found after the restore can only come from the
    // record.
    strikes->StartRoutine(strikes->DeleteStrikeBase(owned));
    GameObject::Destroy(owned->gameObject());
    Steps(1);
    ASSERT_EQ(strikes->OwnedCount("STRIKE_BLACKHOLE"), 0);
    ASSERT_TRUE(strikes->RestoreStrike(record));
    Steps(1);
    ASSERT_EQ(strikes->OwnedCount("STRIKE_BLACKHOLE"), 1);
    auto* back = dynamic_cast<BlackHoleStrike*>(strikes->FirstOwned("STRIKE_BLACKHOLE"));
    ASSERT_NE(back, nullptr) << "a black hole again";
    EXPECT_EQ(back->UpgradeLevel, 2);
    EXPECT_NEAR(back->FireReloadTimeLeft, 9, 0.05f);

    // The replayed launch (level 2: radius 4.95) against a live one at the same point and level.
    std::vector<UnitEnemy*> enemies;
    // The paths come to 0.692, 0.55, 0.42 and 0.552: no two are equal, so the order of capture is
    // fixed. The last stands at 5.2, outside 4.95.
    for (Vec2 at : {Vec2{4.8f, 0}, Vec2{1, 1}, Vec2{-2, 0}, Vec2{0, 5.2f}})
        enemies.push_back(Enemy(at, 1000, PATH_TYPE::GROUND, 0.5f + 0.04f * at.x + 0.01f * at.y));
    auto taken = [&](bool replay) {
        std::vector<const UnitEnemy*> order;
        BlackHoleStrike* strike = nullptr;
        if (replay) {
            // Launches the restored strike, whose own level 2 charges it; the live launch is given
            // the same level by hand.
            strikes->ReplayAirStrike("STRIKE_BLACKHOLE", {{0, 0}});
            strike = back;
        } else {
            strike = Launch({0, 0}, {}, 2);
        }
        Steps(60);
        // Read while the strike still exists, since Watch below runs until it is gone. Watching to
        // the end also brings the enemies back for the second launch.
        for (const Ref<UnitEnemy>& r : strike->CapturedList) order.push_back(r.Get());
        Watch(strike, enemies, 5000);
        return order;
    };
    const std::vector<const UnitEnemy*> replayed = taken(true);
    const std::vector<const UnitEnemy*> live = taken(false);
    EXPECT_EQ(replayed.size(), 3u) << "the one at 4.8 inside the charged circle, not the one at 5.2";
    EXPECT_EQ(replayed, live);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_BLACKHOLE"), 0) << "the replay used the owned one";
}

namespace {

// The render system is declared after the device it is built on, so it is destroyed first.
struct BlackHolePicture : BlackHoleTest {
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(640, 400);
    std::unique_ptr<RenderSystem> system;
    Camera* camera = nullptr;

    void SetUp() override {
        BlackHoleTest::SetUp();
        system = std::make_unique<RenderSystem>(world, *device);
        camera = MainCamera({0, 0}, 6);
        camera->backgroundColor = Color{0.36f, 0.45f, 0.28f, 1};
        StrikeExplosions::UseFor(*level);
    }
};

}  // namespace

TEST_F(BlackHolePicture, TheHoleSwirlsOnItsTargetAndAnEnemyTakenImplodesWhereItStood) {
    UnitEnemy* first = Enemy({-4, 1}, 1000, PATH_TYPE::GROUND, 0.8f);
    Enemy({3, -2}, 1000, PATH_TYPE::GROUND, 0.3f);
    BlackHoleStrike* strike = Launch({0, 0}, {{"TimeIntervalInCycle", 0.5f}});
    ASSERT_TRUE(Away(first));
    // 8 of the interval's 25 steps: the first enemy's blast is still fresh and the second has not
    // been taken, so the phase is still Capturing.
    Steps(8);
    system->DrawFrame();
    Image frame = device->ReadLastFrame();
    const std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    frame.SavePng((folder / "black_hole.png").string());
    // A corner away from the hole and the enemies gives the background colour that the other
    // pixels are measured against.
    const Pixel ground = frame.Get(2, 2);
    auto at = [&](Vec2 world) {
        Vec2 p = camera->WorldToScreenPoint(world);
        return frame.Get(int(p.x), int(p.y));
    };
    const Pixel core = at({0, 0});
    EXPECT_LT(core.r + core.g + core.b, ground.r + ground.g + ground.b - 150) << "the dark core on the target";
    const Pixel swirl = at({0.7f, 0});
    EXPECT_GT(swirl.b, swirl.g + 20) << "a purple swirl around it";
    const Pixel taken = at({-4, 1});
    // Sums the absolute differences per channel, so a blast brighter or darker than the ground
    // counts alike.
    EXPECT_GT(std::abs(taken.r - ground.r) + std::abs(taken.g - ground.g) + std::abs(taken.b - ground.b), 40)
        << "the blast where the enemy was pulled in";
    EXPECT_EQ(strike->phase, BlackHoleStrike::Phase::Capturing);
}
