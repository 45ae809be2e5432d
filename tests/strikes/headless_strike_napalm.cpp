// The napalm run and its burning patches in a working test level: the ticks of a patch in
// working time, who it burns and how, the direction rule of the aim, where the run lays its
// patches, its charge law, and its place in the wave save and the replay.
#include <cmath>

#include <filesystem>

#include "StrikeFixture.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "strikes/AirStrikeNapalm.h"
#include "strikes/WNapalm.h"
#include "towers/TowerPictures.h"

namespace {

// Adds to the strike level two ways to get napalm burning: a lone patch with hand-set values, for
// exact damage sums, and a whole run launched without the aim.
struct NapalmTest : StrikeLevelTest {
    // Builds one patch with no plane behind it. Position and target are the same point, so it has
    // no way to fall and starts burning there. Gives null when the template or its component is
    // missing.
    WNapalm* Patch(Vec2 at, std::initializer_list<std::pair<const char*, float>> values) {
        GameObject* object = Templates::Instantiate(StrikeTemplates::Napalm, at, 0);
        auto* patch = object ? object->GetComponent<WNapalm>() : nullptr;
        if (!patch) return nullptr;
        patch->TargetPoint = patch->VirtualPosition = at;
        // The template's own values go first, so a key that a test leaves out is really absent.
        // One test relies on this to get a patch without a blast, by giving no Power.
        patch->Dictionary_CurrentValue.clear();
        for (const auto& [k, v] : values) patch->Dictionary_CurrentValue[k] = v;
        return patch;
    }

    // Launches a run as if the aim had ended at the target with this direction. The item is first
    // taken from the owned ones, then gets its charge level, and the charged values must be in
    // place before Launching lays patches with them.
    AirStrikeNapalm* Run(Vec2 target, Vec2 vector, int level = 0) {
        AirStrikeNapalm* run = Owned<AirStrikeNapalm>("STRIKE_NAPALM");
        if (!run) return nullptr;
        strikes->StartRoutine(strikes->DeleteStrikeBase(run));
        run->UpgradeLevel = level;
        run->UpgradeStrike(static_cast<float>(level));
        run->Launching(target, vector);
        return run;
    }

    // Collects the patches of the run that still exist, in the order of Munitions. A patch that
    // has gone is skipped, so the index equals the drop number only while all of them live.
    std::vector<WNapalm*> Patches(AirStrikeNapalm* run) {
        std::vector<WNapalm*> out;
        for (const Ref<GameObject>& ref : run->Munitions)
            if (GameObject* o = ref.Get())
                if (auto* p = o->GetComponent<WNapalm>()) out.push_back(p);
        return out;
    }
};

}  // namespace

TEST_F(NapalmTest, APatchTicksOncePerIntervalOfWorkingTimeAndBurnsOutOneIntervalAfterItsLastTick) {
    // The enemy stands 0.5 from the centre of a radius of 2, so damage reaches it with the factor
    // 1 - 0.5 / 2 = 0.75.
    UnitEnemy* inside = Enemy({0.5f, 0}, 1e6f);
    WNapalm* patch = Patch({0, 0}, {{"Power", 100}, {"FireRadiusWeapon", 2}, {"BurningPower", 10},
                                    {"BurningLifeTime", 3}, {"TimeIntervalBurningDamage", 1}});
    ASSERT_NE(patch, nullptr);
    // The reference turns false once the object is destroyed, which the raw pointer could not tell
    // at the end of the test.
    Ref<WNapalm> ref(patch);
    // Its first frame starts it and runs the frame's fixed step.
    Steps(1);
    EXPECT_EQ(patch->ticks, 1) << "the first tick in the blast's own step";
    // Blast and first tick fall in one step: 75 + 7.5 = 82.5 lost. The wide tolerance is for
    // float, whose neighbouring values near a million lie 0.0625 apart.
    EXPECT_NEAR(inside->HealthCurrent, 1e6f - 100 * 0.75f - 10 * 0.75f, 0.5f);
    // Steps 2 to 49 bring no tick and step 50 brings the second, so the two checks pin the moment
    // from both sides.
    Steps(48);
    EXPECT_EQ(patch->ticks, 1);
    Steps(1);
    EXPECT_EQ(patch->ticks, 2) << "50 fixed steps (one second) after the first";
    // Paused, the tick timer stands still.
    Work(false);
    Steps(200);
    EXPECT_EQ(patch->ticks, 2);
    Work(true);
    // The pause began right after the second tick, so a full interval is still to run. Had any of
    // the 200 paused steps counted, fewer than 50 would be needed here. The limit of 100 ends the
    // loop if the tick fails to come.
    int steps = 0;
    while (patch->ticks < 3 && steps < 100) {
        Steps(1);
        ++steps;
    }
    EXPECT_EQ(steps, 50) << "one second of working time";
    EXPECT_EQ(patch->status(), UnitStatus::Working);
    // The third tick does not end the patch. With ticks at 0, 1 and 2 s, the last one still burns
    // through its own interval, and the status changes at 3 s.
    int out = 0;
    while (patch->status() == UnitStatus::Working && out < 100) {
        Steps(1);
        ++out;
    }
    EXPECT_EQ(out, 50);
    EXPECT_EQ(patch->ticks, 3) << "three ticks for 3 s at 1 s";
    EXPECT_EQ(patch->status(), UnitStatus::Remove) << "burnt out one interval after the last tick";
    // 160 steps are 3.2 s, just over the fade, during which the object still exists with the
    // status Remove.
    Steps(160);
    EXPECT_FALSE(ref) << "its fire fades for 3 s";
}

TEST_F(NapalmTest, APatchBurnsGroundAndSeaButNotAirNorTheDoomedThawsTheFrozenAndMarksTheRim) {
    UnitEnemy* frozen = Enemy({1, 0}, 1000);
    frozen->FrozenTime = 3;
    frozen->FrozenVelosityCoeff = 0.3f;
    UnitEnemy* boat = Enemy({0, 1}, 1000, PATH_TYPE::SEA);
    UnitEnemy* plane = Enemy({0, 0}, 1000, PATH_TYPE::AIR);
    // The damage already on its way equals its health of 100, so it counts as dead and the patch
    // leaves it out.
    UnitEnemy* doomed = Enemy({-1, 0}, 100);
    doomed->theoreticalDamage = 100;
    // Exactly at the radius: still inside for the choice of targets, but the damage factor is 1 -
    // 2 / 2 = 0.
    UnitEnemy* rim = Enemy({0, -2}, 1000);
    Patch({0, 0}, {{"FireRadiusWeapon", 2}, {"BurningPower", 10}, {"BurningLifeTime", 1}, {"TimeIntervalBurningDamage", 0.5f}});
    Steps(1);
    // At half the radius the tick of 10 gives 5. The tight tolerance also shows that the burning
    // just set on the enemy has taken nothing yet in this step.
    EXPECT_NEAR(frozen->HealthCurrent, 1000 - 5, 1e-3f) << "no blast without Power; the tick";
    EXPECT_FLOAT_EQ(frozen->FrozenTime, 0);
    EXPECT_FLOAT_EQ(frozen->FrozenVelosityCoeff, 1);
    EXPECT_EQ(frozen->WeaponEnemyType, WEAPON_TYPE::FLAME);
    // The enemy takes over the patch's own burning time and power, so it can go on burning by
    // itself outside the fire.
    EXPECT_FLOAT_EQ(frozen->BurningLifeTime, 1);
    EXPECT_LT(boat->HealthCurrent, 1000);
    EXPECT_FLOAT_EQ(plane->HealthCurrent, 1000);
    EXPECT_FLOAT_EQ(doomed->HealthCurrent, 100);
    EXPECT_FLOAT_EQ(rim->HealthCurrent, 1000) << "zero damage on the rim";
    EXPECT_FLOAT_EQ(rim->BurningPower, 10) << "but its burning is set";
}

// Guards the two zero values that could break the tick timer. A life of 0 leaves no room for a
// tick, and an interval of 0 must neither tick without end nor keep the patch alive for its life
// of 2 s.
TEST_F(NapalmTest, ABurningTimeOfZeroBlastsOnceAndGoesOutAndAnIntervalOfZeroBurnsOnlyOnce) {
    for (float interval : {0.5f, 0.f}) {
        SCOPED_TRACE(interval);
        UnitEnemy* e = Enemy({0, 0}, 1e6f);
        // One value is zero in each pass: interval 0.5 with life 0, then interval 0 with life 2.
        const float life = interval > 0 ? 0.f : 2.f;
        WNapalm* patch = Patch({0, 0}, {{"Power", 100}, {"FireRadiusWeapon", 2}, {"BurningPower", 10},
                                        {"BurningLifeTime", life}, {"TimeIntervalBurningDamage", interval}});
        Steps(2);
        // Life 0 gives the blast alone, so the loss of health checked below can come from nothing
        // else in that pass. Interval 0 gives the blast and a single tick.
        EXPECT_EQ(patch->ticks, interval > 0 ? 0 : 1);
        EXPECT_EQ(patch->status(), UnitStatus::Remove) << "out at once, never burning for ever";
        EXPECT_LT(e->HealthCurrent, 1e6f) << "the blast";
    }
}

TEST(NapalmAim, TheDirectionChangesOnlyAfterAMoveOfHalfAUnitFromTheLastAnchor) {
    // Both are carried from call to call: the anchor is the point where the direction last
    // changed, and a call that returns false leaves the direction as it was.
    Vec2 anchor{}, direction{};
    EXPECT_FALSE(AirStrikeNapalm::NextDirection({0.3f, 0.2f}, anchor, direction)) << "within 0.5 of the origin";
    EXPECT_EQ(direction.x, 0);
    // The move from the origin is 5 long, so the direction is (3, 4) / 5 = (0.6, 0.8), and (3, 4)
    // becomes the new anchor.
    ASSERT_TRUE(AirStrikeNapalm::NextDirection({3, 4}, anchor, direction)) << "a release without a drag";
    EXPECT_FLOAT_EQ(direction.x, 0.6f);
    EXPECT_FLOAT_EQ(direction.y, 0.8f);
    EXPECT_FALSE(AirStrikeNapalm::NextDirection({3.4f, 4}, anchor, direction)) << "a drag of 0.4 keeps it";
    EXPECT_FLOAT_EQ(direction.x, 0.6f);
    // Measured from the anchor (3, 4) the move is exactly 0.5, which is enough. Measured from the
    // previous point, 3.4, it would be 0.1, so this shows that a refused move leaves the anchor in
    // place and slow drags add up.
    ASSERT_TRUE(AirStrikeNapalm::NextDirection({3.5f, 4}, anchor, direction));
    EXPECT_FLOAT_EQ(direction.x, 1);
    EXPECT_FLOAT_EQ(direction.y, 0);
}

TEST_F(NapalmTest, TheRunLaysItsPatchesAlongItsDirectionFromTheReleasePointScatteredAlongX) {
    const Vec2 target{2, -3};
    AirStrikeNapalm* run = Run(target, {0, 1});
    ASSERT_NE(run, nullptr);
    Steps(1);
    // The plane starts one map height before the target, against its direction, and has to fly in
    // before the first drop.
    EXPECT_NEAR(run->VirtualPosition.y, target.y - level->GetMapSize().y, 1) << "a map size behind";
    for (int i = 0; i < 2000 && run->countAllMissle < 6; ++i) Steps(1);
    ASSERT_EQ(run->countAllMissle, 6);
    const std::vector<WNapalm*> patches = Patches(run);
    ASSERT_EQ(patches.size(), 6u);
    const float D = run->Dictionary_DefaultValue["DispersionRadiusEnd"];
    // The way flown between two drops is speed times the time between them, so patch i should lie
    // at -3 + i * gap. Both values come from the run itself, and the test holds when the data
    // changes.
    const float gap = run->Dictionary_CurrentValue["Velosity"] * run->Dictionary_CurrentValue["TimeIntervalInCycle"];
    for (size_t i = 0; i < patches.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(patches[i]->TargetPoint.y, target.y + gap * static_cast<float>(i), 0.35f) << "along the run";
        EXPECT_LE(std::fabs(patches[i]->TargetPoint.x - target.x), D + 1e-4f) << "scattered along x";
        EXPECT_FLOAT_EQ(patches[i]->VirtualPosition.x, patches[i]->TargetPoint.x);
    }
    EXPECT_NEAR(patches[0]->TargetPoint.y, target.y, 0.33f) << "the first at the release point";
}

// A zero vector must not turn into a broken direction. The y of each patch stays at 1, while x is
// left unchecked because the scatter still moves it.
TEST_F(NapalmTest, WithoutADirectionThePlaneStaysAndEveryPatchFallsAtTheTarget) {
    AirStrikeNapalm* run = Run({1, 1}, {0, 0});
    for (int i = 0; i < 200 && run->countAllMissle < 6; ++i) Steps(1);
    ASSERT_EQ(run->countAllMissle, 6);
    for (WNapalm* p : Patches(run)) EXPECT_FLOAT_EQ(p->TargetPoint.y, 1);
}

// Compares the charged values with the defaults of the same run, not with fixed numbers. At level
// 2 a radius of 2, for example, would become 2.2.
TEST_F(NapalmTest, ChargeLevelTwoDoublesDamageAndBurningAddsARadiusTenthAndAPatchLevelsZeroAndOneKeepTheRow) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        AirStrikeNapalm* run = Run({0, 0}, {1, 0}, level);
        const float k = level == 2 ? 2 : 1;
        auto& d = run->Dictionary_DefaultValue;
        auto& c = run->Dictionary_CurrentValue;
        EXPECT_FLOAT_EQ(c["Power"], d["Power"] * k);
        EXPECT_FLOAT_EQ(c["BurningPower"], d["BurningPower"] * k);
        EXPECT_FLOAT_EQ(c["BurningLifeTime"], d["BurningLifeTime"] * k);
        EXPECT_FLOAT_EQ(c["FireRadiusWeapon"], d["FireRadiusWeapon"] * (level == 2 ? 1.1f : 1));
        EXPECT_FLOAT_EQ(c["MaxBomb"], d["MaxBomb"] + (level == 2 ? 1 : 0));
    }
}

TEST_F(NapalmTest, TheWaveSaveCarriesOwnedRunsAndALoggedRunReplaysAlongTheSameLine) {
    AirStrikeNapalm* owned = Owned<AirStrikeNapalm>("STRIKE_NAPALM");
    ASSERT_NE(owned, nullptr);
    owned->UpgradeLevel = 1;
    bool saved = false;
    for (const StrikeSaveRecord& r : strikes->GetStrikes())
        if (r.name == "STRIKE_NAPALM") saved = r.items.size() == 1 && r.items[0].UpgradeLevel == 1;
    EXPECT_TRUE(saved);
    auto lay = [&](bool replay) {
        // The scatter comes from Random, so both passes start from the same seed. Another draw
        // between here and the last patch, made in one pass alone, would shift the points and
        // break the exact comparison.
        Random::InitState(9);
        AirStrikeNapalm* run = nullptr;
        if (replay) {
            // The replay picks the owned run by name. It is the sole one of its kind, so the
            // pointer kept here is the run whose drops are counted.
            run = owned;
            strikes->ReplayAirStrike("STRIKE_NAPALM", {{-2, 1}, {1, 0}});
        } else {
            run = Run({-2, 1}, {1, 0}, 1);
        }
        std::vector<Vec2> at;
        for (int i = 0; i < 2000 && run->countAllMissle < 6; ++i) Steps(1);
        for (WNapalm* p : Patches(run)) at.push_back(p->TargetPoint);
        return at;
    };
    // The replay goes first because it needs the owned run. The live pass then makes its own at
    // the same level 1, so both have equal values.
    const std::vector<Vec2> replayed = lay(true);
    ASSERT_EQ(strikes->OwnedCount("STRIKE_NAPALM"), 0) << "the replay used the owned run";
    const std::vector<Vec2> live = lay(false);
    ASSERT_EQ(replayed.size(), 6u);
    ASSERT_EQ(live.size(), replayed.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(live[i].x, replayed[i].x) << i;
        EXPECT_EQ(live[i].y, replayed[i].y) << i;
    }
}

namespace {

// The device is declared before the render system, so it is destroyed after the system that draws
// with it.
struct NapalmPicture : NapalmTest {
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(640, 400);
    std::unique_ptr<RenderSystem> system;
    Camera* camera = nullptr;

    void SetUp() override {
        NapalmTest::SetUp();
        system = std::make_unique<RenderSystem>(world, *device);
        // The view reaches 6 units up and down, so 400 pixels make about 33 to a unit and x runs
        // from -9.6 to 9.6, which holds the start of the line at -5.
        camera = MainCamera({0, 0}, 6);
        camera->backgroundColor = Color{0.36f, 0.45f, 0.28f, 1};
    }
};

}  // namespace

TEST_F(NapalmPicture, ThePlaneLaysABurningLineOfPatchesAlongItsRun) {
    AirStrikeNapalm* run = Run({-5, -1}, {1, 0});
    // Stops at the fourth patch, with the line still being laid; ten more steps give the fires 0.2
    // s to show.
    for (int i = 0; i < 2000 && run->countAllMissle < 4; ++i) Steps(1);
    Steps(10);
    system->DrawFrame();
    Image frame = device->ReadLastFrame();
    const std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    frame.SavePng((folder / "napalm_run.png").string());
    // A corner pixel away from the run serves as the bare ground that the patches are compared
    // with.
    const Pixel ground = frame.Get(2, 2);
    const std::vector<WNapalm*> patches = Patches(run);
    ASSERT_GE(patches.size(), 4u);
    // The fourth patch has only just landed, so the three older ones are sampled.
    for (size_t i = 0; i < 3; ++i) {
        Vec2 p = camera->WorldToScreenPoint(patches[i]->TargetPoint);
        Pixel px = frame.Get(int(p.x), int(p.y));
        EXPECT_GT(std::abs(px.r - ground.r) + std::abs(px.g - ground.g) + std::abs(px.b - ground.b), 30)
            << "patch " << i << " burns";
    }
}
