// The tower improvement items in a working test level: which towers each takes (wholly inside its
// circle; the upgrade item and the hell-fire item by their own rules), what it does to them, the
// aim that is refused where none qualifies and the one that launches, the charge law, the same
// charged radius in the live use and in the replay of its log entry, and the wave save.
#include <nlohmann/json.hpp>

#include "StrikeFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/scene/LineRenderer.h"
#include "strikes/TowerImprovementProperties.h"
#include "towers/Tower.h"

namespace {

constexpr float kBase = 1.625f;  // a machine gun's footprint radius

// Puts a scripted pointer under the strike level. Tests queue touch events, and the hook set in
// SetUp plays them at the start of the next frame, so an item is aimed through the same input that
// a player's finger gives.
struct TowerItemTest : StrikeLevelTest {
    InputState input;
    // Events waiting for the next frame; each runs once.
    std::vector<std::function<void(InputState&)>> pending;

    void SetUp() override {
        StrikeLevelTest::SetUp();
        input.SetScreenSize(1280, 720);
        Input::SetState(&input);
        // Without a camera the pointer's point is the world point.
        world.AddFrameStartHook([this] {
            // The new frame is opened before its events are played, so that they belong to it and
            // are not taken for those of the frame before.
            input.BeginFrame(0.02f);
            // The list is emptied before the events run. An event that queues another one puts it
            // in the next frame and does not change the list being walked.
            auto due = std::move(pending);
            pending.clear();
            for (auto& event : due) event(input);
        });
    }

    void TearDown() override {
        // Input holds a plain pointer to this fixture's state, so it is cleared before the fixture
        // goes.
        Input::SetState(nullptr);
        StrikeLevelTest::TearDown();
    }

    // Sets the level but does not apply the charge law: the radius in the current values is still
    // the plain one until UpgradeStrike or an aim raises it.
    TowerImprovementProperties* Item(const std::string& kind, int level = 0) {
        auto* item = Owned<TowerImprovementProperties>(kind);
        if (item) item->UpgradeLevel = level;
        return item;
    }

    // A machine gun working at a stage.
    Tower* Gun(Vec2 at, int stage = 0) {
        // Builds at stage 1 at most and then writes the wanted stage into the field. A gun of
        // stage 5 has therefore not gone through the upgrades, which is enough for rules that read
        // the stage.
        Tower* t = Built("TOWER_MACHINE_GUN", at, std::min(stage, 1));
        if (t) t->UpgradeStage = stage;
        return t;
    }

    // Presses the item's button, drags to the point and lets go there, as the player does.
    void Aim(StrikeBase* item, Vec2 at) {
        // The finger has to be down in the input before the button hears of the press, hence the
        // step between the two.
        pending.push_back([](InputState& in) { in.TouchDown(0, {0, 0}); });
        Steps(1);
        item->ButtonClick_Down();
        // The drag takes two frames, halfway and then the full way, so the item sees the pointer
        // move before the release.
        pending.push_back([=](InputState& in) { in.TouchMove(0, at * 0.5f); });
        Steps(1);
        pending.push_back([=](InputState& in) { in.TouchMove(0, at); });
        Steps(1);
        pending.push_back([=](InputState& in) { in.TouchUp(0, at); });
        Steps(2);
    }

    // True when the tower's footprint circle is really visible; a tower without a line counts as
    // not shown.
    static bool Shown(const Tower* t) {
        const LineRenderer* line = t->radarLineBase.Get();
        return line && line->gameObject()->activeInHierarchy();
    }
};

}  // namespace

TEST_F(TowerItemTest, EachItemTakesOnlyTheTowersItsRuleAllows) {
    struct Case {
        const char* what;
        int stage;
        UnitStatus status;
        HELLFIRE_STATUS hellFire;
        bool upgradeTakes, hellFireTakes;
    };
    // The upgrade item wants a working tower below the last stage whose burst is neither ready nor
    // firing. The hell-fire item wants a working, reloading tower past stage 0, and the last stage
    // is fine for it.
    const Case cases[] = {
        {"stage 0, working, reloading", 0, UnitStatus::Working, HELLFIRE_STATUS::RELOADING, true, false},
        {"stage 2, working, reloading", 2, UnitStatus::Working, HELLFIRE_STATUS::RELOADING, true, true},
        {"the last stage", 5, UnitStatus::Working, HELLFIRE_STATUS::RELOADING, false, true},
        {"under construction", 0, UnitStatus::Initializing, HELLFIRE_STATUS::RELOADING, false, false},
        {"upgrading", 2, UnitStatus::Upgrade, HELLFIRE_STATUS::RELOADING, false, false},
        {"hell fire available", 2, UnitStatus::Working, HELLFIRE_STATUS::AVAILABLE, false, false},
        {"hell fire firing", 2, UnitStatus::Working, HELLFIRE_STATUS::FIRE, false, false},
    };
    std::vector<Tower*> towers;
    // The towers stand 9 apart, from -27 to 27. A neighbour's footprint reaches 9 + 1.625 = 10.625
    // from the searched point, far outside either circle, so each search judges a single tower.
    for (size_t i = 0; i < std::size(cases); ++i) towers.push_back(Gun({-27 + 9 * float(i), 0}, cases[i].stage));
    Steps(2);
    TowerImprovementProperties* upgrade = Item("STRIKE_TOWER_UPGRADE");
    TowerImprovementProperties* hellFire = Item("STRIKE_TOWER_HELLFIRE");
    ASSERT_NE(upgrade, nullptr);
    ASSERT_NE(hellFire, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The states are forced after the towers have settled, and no step runs before the
        // searches, so the towers cannot change them in between.
        towers[i]->SetStatus(cases[i].status);
        towers[i]->StatusHellFire = cases[i].hellFire;
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Vec2 at = towers[i]->VirtualPosition;
        EXPECT_EQ(upgrade->SearchTower(at), cases[i].upgradeTakes);
        EXPECT_EQ(Shown(towers[i]), cases[i].upgradeTakes) << "only the chosen show their footprint";
        // This search follows the other item's on the same tower. In the first case the footprint
        // was just shown and must be hidden again, so a search also clears what the previous one
        // left.
        EXPECT_EQ(hellFire->SearchTower(at), cases[i].hellFireTakes);
        EXPECT_EQ(Shown(towers[i]), cases[i].hellFireTakes);
    }
    // The upgrade item starts a free upgrade; the hell-fire item readies the burst.
    const int money = level->GetMoney();
    // Launches directly at the tower's place, without the aim or its check.
    upgrade->Launching(towers[0]->VirtualPosition);
    EXPECT_EQ(towers[0]->status(), UnitStatus::Upgrade);
    EXPECT_EQ(level->GetMoney(), money) << "without payment";
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_UPDATE);
    hellFire->Launching(towers[2]->VirtualPosition);
    // The item ends the reload, and the tower needs a step of its own to turn that into the status
    // AVAILABLE.
    Steps(1);
    EXPECT_EQ(towers[2]->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    EXPECT_EQ(towers[2]->status(), UnitStatus::Working) << "no upgrade from the hell-fire item";
    EXPECT_FALSE(Shown(towers[0]));
    EXPECT_FALSE(Shown(towers[2]));
}

TEST_F(TowerItemTest, OnlyAFootprintWhollyInsideTheCircleCounts) {
    struct Case {
        const char* what;
        Vec2 offset;
        bool inside;
    };
    // Radius 5: a footprint of 1.625 reaches the rim from 3.375 away.
    for (Case c : {Case{"at the centre", {0, 0}, true}, Case{"touching the rim", {3.375f, 0}, true},
                   Case{"poking out by 0.01", {3.385f, 0}, false}, Case{"poking out below", {0, -3.5f}, false}}) {
        // The circle is centred at (2, 1), so the rule must work with the distance and not the
        // bare position. 3.375 + 1.625 is exactly 5 in float too, so the rim case tests that
        // touching counts as inside; 3.385 gives 5.01.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TowerImprovementProperties::FootprintInside({2, 1}, 5, Vec2{2, 1} + c.offset, kBase), c.inside);
    }
    // The same limit through a real search: one gun reaches 5 on the right, the other 5.01 on the
    // left, and just the first is taken.
    Tower* rim = Gun({3.375f, 0});
    Tower* out = Gun({-3.385f, 0});
    Steps(2);
    TowerImprovementProperties* item = Item("STRIKE_TOWER_UPGRADE");
    ASSERT_TRUE(item->SearchTower({0, 0}));
    ASSERT_EQ(item->List_SelectedTower.size(), 1u);
    EXPECT_EQ(item->List_SelectedTower[0].Get(), rim);
    EXPECT_FALSE(Shown(out));
}

TEST_F(TowerItemTest, AnAimWhereNoTowerQualifiesIsRefusedAndTheItemStaysOwned) {
    TowerImprovementProperties* item = Item("STRIKE_TOWER_HELLFIRE");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->SearchTower({0, 0})) << "no towers on the map";
    // With nothing to improve, letting go costs nothing: the item is still owned and the player
    // hears the refusal.
    Aim(item, {0, 0});
    EXPECT_EQ(strikes->OwnedCount("STRIKE_TOWER_HELLFIRE"), 1);
    EXPECT_EQ(audio->lastSound(), audio->SOUND_INVALID_SELECTED);
    // A tower there, but at stage 0: the hell-fire item still finds none.
    Tower* gun = Gun({0, 0});
    Steps(2);
    audio->playSound("");
    // The gun's footprint reaches 2.125 from this point, well inside the circle, so the stage
    // alone can be the reason for the refusal.
    Aim(item, {0.5f, 0});
    EXPECT_EQ(strikes->OwnedCount("STRIKE_TOWER_HELLFIRE"), 1);
    EXPECT_EQ(audio->lastSound(), audio->SOUND_INVALID_SELECTED);
    EXPECT_TRUE(Button("STRIKE_TOWER_HELLFIRE")->btn->IsInteractable()) << "given back";
    // The refused aim has not touched the tower either.
    EXPECT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::RELOADING);
    EXPECT_TRUE(level->GameLogList.empty());
}

TEST_F(TowerItemTest, AValidAimImprovesTheTowersInsideLogsTheLaunchAndTheItemGoes) {
    // Switched on before the aim, since the launch itself writes the entry that is checked below.
    dataManager->UserData.GameLog = true;
    Tower* a = Gun({1, 1});
    Tower* b = Gun({-2, 0});
    Tower* far = Gun({9, 0});
    Steps(2);
    TowerImprovementProperties* item = Item("STRIKE_TOWER_UPGRADE");
    Ref<TowerImprovementProperties> ref(item);
    // From (0, 0.5) the first two footprints reach about 2.7 and 3.7, inside the circle of 5,
    // while the third gun's centre alone is 9 away.
    Aim(item, {0, 0.5f});
    EXPECT_EQ(strikes->OwnedCount("STRIKE_TOWER_UPGRADE"), 0);
    EXPECT_EQ(a->status(), UnitStatus::Upgrade);
    EXPECT_EQ(b->status(), UnitStatus::Upgrade);
    EXPECT_EQ(far->status(), UnitStatus::Working);
    ASSERT_EQ(level->GameLogList.size(), 1u);
    // The entry holds the kind of action first and the name of the item second under its key S.
    const nlohmann::json entry = nlohmann::json::parse(level->GameLogList[0]);
    EXPECT_EQ(entry["S"][0], "airstrike");
    EXPECT_EQ(entry["S"][1], "STRIKE_TOWER_UPGRADE");
    // 200 steps are 4 s, twice the time the item needs to go.
    Steps(200);
    EXPECT_FALSE(ref) << "gone two seconds after the launch";
}

TEST_F(TowerItemTest, ChargeLevelsTwoAndThreeWidenTheCircleLevelsZeroAndOneDoNot) {
    struct Case {
        const char* kind;
        int level;
        float radius;
    };
    // The charge adds a tenth of the base radius at level 2 and two tenths at level 3: 5 becomes
    // 5.5 and 6, and the hell-fire item's 6 becomes 6.6.
    for (Case c : {Case{"STRIKE_TOWER_UPGRADE", 0, 5}, Case{"STRIKE_TOWER_UPGRADE", 1, 5},
                   Case{"STRIKE_TOWER_UPGRADE", 2, 5.5f}, Case{"STRIKE_TOWER_UPGRADE", 3, 6},
                   Case{"STRIKE_TOWER_HELLFIRE", 2, 6.6f}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.level));
        TowerImprovementProperties* item = Item(c.kind);
        item->UpgradeStrike(static_cast<float>(c.level));
        EXPECT_FLOAT_EQ(item->Dictionary_CurrentValue["FireRadius"], c.radius);
        // The charge leaves the reload time alone, whatever the level.
        EXPECT_FLOAT_EQ(item->Dictionary_CurrentValue["FireReload"], item->Dictionary_DefaultValue["FireReload"]);
    }
}

// A level-2 item has a circle of 5.5: the live aim and the replay of its log entry take the same
// towers, the one whose footprint reaches 5.3 from the point included.
TEST_F(TowerItemTest, TheLiveAimAndItsReplaySearchWithTheSameChargedRadius) {
    dataManager->UserData.GameLog = true;
    // Plays the same scene twice, once with the finger and once from the replay call, and returns
    // which of the three guns began to upgrade.
    auto play = [&](bool replay) {
        Tower* near = Gun({1, 0});
        // This gun tells the radii apart: 5.325 lies between the plain 5 and the charged 5.5, so a
        // pass that searched with the plain radius would miss it.
        Tower* edge = Gun({-3.7f, 0});  // its footprint reaches 5.325 from the origin
        Tower* out = Gun({0, 3.95f});   // 5.575
        Steps(2);
        TowerImprovementProperties* item = Item("STRIKE_TOWER_UPGRADE", 2);
        if (replay) {
            strikes->ReplayAirStrike("STRIKE_TOWER_UPGRADE", {{0, 0}});
        } else {
            Aim(item, {0, 0});
            // The circle drawn while aiming was the charged one.
            const LineRenderer* line = item->radarLineBomber.Get();
            // The first point of the circle is its top, so with the centre at the origin its y is
            // the drawn radius, 5.5 - 0.5 = 5.
            EXPECT_TRUE(line && !line->positions().empty() && std::fabs(line->positions()[0].y - 5.0f) < 1e-4f)
                << "drawn half a unit inside 5.5";
        }
        std::vector<bool> upgraded;
        for (Tower* t : {near, edge, out}) upgraded.push_back(t->status() == UnitStatus::Upgrade);
        Steps(300);
        // The manager has to drop all the towers while they still exist; they are destroyed after
        // that.
        for (Tower* t : {near, edge, out}) manager->TowerRemoveHandler(t);
        for (Tower* t : {near, edge, out}) GameObject::Destroy(t->gameObject());
        // Lets the destruction finish, so that the second pass can build its guns on the same
        // places.
        Steps(2);
        return upgraded;
    };
    // The live pass goes first, so that the log holds its single entry when it is counted.
    const std::vector<bool> live = play(false);
    EXPECT_EQ(live, (std::vector<bool>{true, true, false}));
    ASSERT_EQ(level->GameLogList.size(), 1u);
    const std::vector<bool> replayed = play(true);
    EXPECT_EQ(replayed, live);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_TOWER_UPGRADE"), 0);
}

TEST_F(TowerItemTest, AnItemWithBothKeysChoosesByTheHellFireRuleAndDoesBoth) {
    Tower* stage0 = Gun({-5, 0});
    Tower* stage1 = Gun({5, 0}, 1);
    Steps(2);
    TowerImprovementProperties* item = Item("STRIKE_TOWER_UPGRADE");
    // Gives the upgrade item the second key as well, a mix that neither item has on its own here.
    item->Dictionary_CurrentValue["EnableHellFire"] = 1;
    // Both guns reach 5 + 1.625 = 6.625, inside 9 but outside the plain 5, so with this radius the
    // rule decides and not the distance.
    item->Dictionary_CurrentValue["FireRadius"] = 9;
    ASSERT_TRUE(item->SearchTower({0, 0}));
    ASSERT_EQ(item->List_SelectedTower.size(), 1u);
    // The upgrade rule would have taken the gun at stage 0 too. Its absence shows that the
    // hell-fire rule chose.
    EXPECT_EQ(item->List_SelectedTower[0].Get(), stage1);
    item->Launching({0, 0});
    EXPECT_EQ(stage1->status(), UnitStatus::Upgrade);
    // Read without a step in between: the launch itself sets the time left to zero, together with
    // starting the upgrade.
    EXPECT_FLOAT_EQ(stage1->ReloadHellFireTimeLeft, 0);
    EXPECT_EQ(stage0->status(), UnitStatus::Working);
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_UPDATE);
}

TEST_F(TowerItemTest, TheWaveSaveCarriesOwnedItemsWithTheirLevelsAndTimes) {
    TowerImprovementProperties* up = Item("STRIKE_TOWER_UPGRADE", 3);
    up->FireReloadTimeLeft = 11;
    TowerImprovementProperties* fire = Item("STRIKE_TOWER_HELLFIRE", 1);
    fire->FireReloadTimeLeft = 4;
    std::vector<StrikeSaveRecord> saved;
    for (const StrikeSaveRecord& r : strikes->GetStrikes())
        if (r.name == "STRIKE_TOWER_UPGRADE" || r.name == "STRIKE_TOWER_HELLFIRE") saved.push_back(r);
    ASSERT_EQ(saved.size(), 2u);
    for (StrikeBase* s : {static_cast<StrikeBase*>(up), static_cast<StrikeBase*>(fire)}) {
        // Both items leave the owned ones and are destroyed, so whatever is found later can come
        // from the saved records alone.
        strikes->StartRoutine(strikes->DeleteStrikeBase(s));
        GameObject::Destroy(s->gameObject());
    }
    Steps(1);
    // Paused while restoring, so that the reload times do not run down before they are compared.
    Work(false);
    for (const StrikeSaveRecord& r : saved) ASSERT_TRUE(strikes->RestoreStrike(r));
    Steps(2);
    auto* backUp = dynamic_cast<TowerImprovementProperties*>(strikes->FirstOwned("STRIKE_TOWER_UPGRADE"));
    auto* backFire = dynamic_cast<TowerImprovementProperties*>(strikes->FirstOwned("STRIKE_TOWER_HELLFIRE"));
    ASSERT_NE(backUp, nullptr);
    ASSERT_NE(backFire, nullptr);
    EXPECT_EQ(backUp->UpgradeLevel, 3);
    EXPECT_NEAR(backUp->FireReloadTimeLeft, 11, 0.05f) << "less the charge step it had before the save";
    EXPECT_EQ(backFire->UpgradeLevel, 1);
    EXPECT_NEAR(backFire->FireReloadTimeLeft, 4, 0.05f);
    // The record was found by name, and the restored item has the key of its kind again, so it can
    // still do its work.
    EXPECT_TRUE(backFire->Dictionary_CurrentValue.Contains("EnableHellFire"));
    Work(true);
}
