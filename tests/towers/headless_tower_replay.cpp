// The towers in a real level's action-log replay: a play recorded with builds, an upgrade,
// targeting changes, hell fire and a sale replays to the same towers and money, and entries that
// cannot describe a tower action are skipped with an error.
#include "TowerSaveFixture.h"

#include <functional>
#include <map>

#include "engine/ui/Text.h"
#include "level/GameLogBase.h"
#include "level/LevelSaveDocument.h"
#include "towers/TowerReplay.h"

namespace {

const char* const kGun = "TOWER_MACHINE_GUN";
const char* const kLaser = "TOWER_LAZER";

// What the player sees of a tower once it has settled.
struct TowerOutcome {
    std::string UniqueName, UnitName;
    Vec2 position;
    UnitStatus status;
    int UpgradeStage;
    float PercentUpgrade;
    SEARCH_TARGET_TYPE mode;
    std::vector<SEARCH_TARGET_PRIMARY> priorities;
    HELLFIRE_STATUS hellFire;
    float FireRadius;
    friend bool operator==(const TowerOutcome&, const TowerOutcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const TowerOutcome& t) {
    out << t.UniqueName << " at " << t.position.x << ";" << t.position.y << " status " << static_cast<int>(t.status)
        << " stage " << t.UpgradeStage << " (" << t.PercentUpgrade << ")" << " mode " << static_cast<int>(t.mode) << " hell fire "
        << static_cast<int>(t.hellFire) << " radius " << t.FireRadius << " priorities";
    for (SEARCH_TARGET_PRIMARY p : t.priorities) out << " " << static_cast<int>(p);
    return out;
}

struct TowerReplayTest : TowerSaveTest {
    // Within the gun's hell-fire burst of 5 s, which starts at 405.
    static constexpr int kEnd = 600;

    void SetUp() override {
        TowerSaveTest::SetUp();
        dm->UserData.GameLog = true;
    }

    // The level ready for play: the buy buttons of the tower bar and the same money in every play.
    void Begin() {
        GiveBuyButtons();
        level()->SetMoney(1000);
    }

    // What the player sees between two fixed steps of play, once the actions due have been done:
    // the towers and the money.
    struct Moment {
        int counter;
        std::vector<TowerOutcome> towers;
        int money;
        friend bool operator==(const Moment&, const Moment&) = default;
    };

    // Steps until the level's play counter reaches `counter`, doing each action of `actions` once
    // its counter is reached; the moment before each step goes to `trace` when given.
    void PlayUntil(int counter, const std::map<int, std::function<void()>>& actions, std::vector<Moment>* trace = nullptr) {
        auto next = actions.begin();
        for (int i = 0; i < 20000 && level()->GamePlayCounter < counter; ++i) {
            while (next != actions.end() && next->first <= level()->GamePlayCounter) (next++)->second();
            if (trace) trace->push_back({level()->GamePlayCounter, Outcome(), level()->GetMoney()});
            Step();
        }
    }

    Tower* At(Vec2 point) const {
        for (Tower* t : Towers())
            if (EngineLevel::IsReplayPointMatch(t->VirtualPosition, point)) return t;
        return nullptr;
    }

    std::vector<TowerOutcome> Outcome() const {
        std::vector<TowerOutcome> out;
        for (Tower* t : Towers())
            out.push_back({t->UniqueName(), t->UnitName, t->VirtualPosition, t->status(), t->UpgradeStage,
                           t->PercentUpgrade, t->typeSearchTarget, t->SearchTargetTypeList, t->StatusHellFire, t->FireRadius});
        return out;
    }

    // The actions every play shares that are not the player's own: the tower improvement item
    // readies the gun's hell fire.
    std::map<int, std::function<void()>> SharedActions() {
        return {{400, [this] { At({5, 5})->EnableHellFire(); }}};
    }
};

TEST_F(TowerReplayTest, ALoggedPlayReplaysToTheSameTowersAndMoney) {
    LoadLevel();
    Begin();
    level()->ButtonClick_WAVE();
    // The player's play, each action logged as the tower bar and panel log it.
    auto build = [this](const char* kind, Vec2 at) {
        Place(kind, at);
        level()->ToGameLog("build", kind, at);
    };
    std::map<int, std::function<void()>> play = SharedActions();
    play[5] = [&] {
        build(kGun, {5, 5});
        build(kGun, {-5, 5});
        build(kLaser, {5, -5});
    };
    play[150] = [this] {
        Tower* gun = At({5, 5});
        level()->AddMoney(-gun->GetPriceUpgrade());
        gun->SetUpgradeTower();
        level()->ToGameLog("upgrade", kGun, gun->VirtualPosition);
        Tower* laser = At({5, -5});
        laser->typeSearchTarget = SEARCH_TARGET_TYPE::STRONG;
        laser->ResetTarget();
        level()->ToGameLog("set strong", kLaser, laser->VirtualPosition);
        laser->NextTargetTypePriority(1);
        level()->ToGameLog("set priority", kLaser, 1, laser->VirtualPosition);
    };
    play[405] = [this] {
        manager()->selectedTower = At({5, 5});
        manager()->ButtonClick_HellFire();  // logs "hellfire" itself
        manager()->selectedTower = nullptr;
    };
    play[450] = [this] {
        Tower* gun = At({-5, 5});
        gun->sellTower();
        level()->ToGameLog("sale", kGun, gun->VirtualPosition);
    };
    std::vector<Moment> playedTrace;
    PlayUntil(kEnd, play, &playedTrace);
    const std::vector<TowerOutcome> played = Outcome();
    const int money = level()->GetMoney();
    // Three towers bought (20, 20, 40), one upgrade (20), one gun sold at stage 0 (14).
    EXPECT_EQ(money, 1000 - 20 - 20 - 40 - 20 + 14);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].UpgradeStage, 1);
    EXPECT_EQ(played[0].hellFire, HELLFIRE_STATUS::FIRE);
    EXPECT_EQ(played[1].mode, SEARCH_TARGET_TYPE::STRONG);

    std::string log;
    int commands = 0;
    for (const std::string& line : level()->GameLogList) {
        log += line + "\r\n";
        if (line.find("\"started\"") == std::string::npos && line.find("\"wave\"") == std::string::npos) ++commands;
    }
    ASSERT_EQ(commands, 8) << log;

    // The replay: the same level started again with the stored log, the player only calling the
    // first wave.
    dm->SavePrefs(dm->GetLevelLogName(kLevel, 0), log);
    dm->UserData.GameLogReplay = true;
    dm->UserData.GameReplay = true;
    ASSERT_TRUE(world.LoadSceneNow(kLevel));
    ASSERT_TRUE(StartLevel());
    Begin();
    const size_t loaded = level()->GameLogList.size();
    level()->ButtonClick_WAVE();
    std::vector<Moment> replayedTrace;
    PlayUntil(kEnd, SharedActions(), &replayedTrace);
    // Every moment of the play comes back at the same step: a rebuilt tower's construction, the
    // upgrade's progress and the sale included.
    ASSERT_EQ(replayedTrace.size(), playedTrace.size());
    for (size_t i = 0; i < playedTrace.size(); ++i) {
        const Moment& a = playedTrace[i];
        const Moment& b = replayedTrace[i];
        if (a == b) continue;
        ADD_FAILURE() << "step " << a.counter << ": money " << a.money << " played, " << b.money << " replayed";
        for (size_t t = 0; t < std::max(a.towers.size(), b.towers.size()); ++t) {
            if (t < a.towers.size()) ADD_FAILURE() << "  played   " << a.towers[t];
            if (t < b.towers.size()) ADD_FAILURE() << "  replayed " << b.towers[t];
        }
        break;
    }
    EXPECT_EQ(Outcome(), played);
    EXPECT_EQ(level()->GetMoney(), money);
    EXPECT_EQ(level()->GameLogList.size(), loaded + 1) << "only the player's own call of the wave is logged";
}

TEST_F(TowerReplayTest, AReplayedActionWhoseConditionsFailDoesNothingAndABrokenOneIsSkippedWithAnError) {
    LoadLevel();
    Begin();
    Tower* laser = Built(kLaser, {5, -5}, 0);
    const int money = level()->GetMoney();
    const std::vector<TowerOutcome> before = Outcome();
    // An offered kind whose template the level does not have.
    manager()->Dictionary_TowerTemplate.Remove("TOWER_NITROGEN");
    struct Case {
        const char* what;
        std::function<void()> replay;
        bool error;
        const char* text;
    };
    const Case cases[] = {
        {"a kind the level does not offer", [] { TowerReplay::Build("TOWER_CATAPULT", {1, 1}); }, false, ""},
        {"a kind without a template", [] { TowerReplay::Build("TOWER_NITROGEN", {1, 1}); }, true, "has no template"},
        {"a build off the map", [] { TowerReplay::Build(kGun, {100, 0}); }, true, "off the map"},
        {"a build with no money",
         [this, money] {
             level()->SetMoney(19);
             TowerReplay::Build(kGun, {1, 1});
             level()->SetMoney(money);
         },
         false, ""},
        {"a build while its button is disabled",
         [this] {
             Button* button = manager()->Dictionary_TowerData.Find(kGun)->btnData->btn.Get();
             button->SetInteractable(false);
             TowerReplay::Build(kGun, {1, 1});
             button->SetInteractable(true);
         },
         false, ""},
        {"a build while its button is dragged",
         [this] {
             TowerData* row = manager()->Dictionary_TowerData.Find(kGun);
             row->isButtonPress = true;
             TowerReplay::Build(kGun, {1, 1});
             row->isButtonPress = false;
         },
         false, ""},
        {"an upgrade where no tower stands", [] { TowerReplay::TowerCommand("upgrade", kLaser, {5, -4}, 0); }, false, ""},
        {"an upgrade of another kind there", [] { TowerReplay::TowerCommand("upgrade", kGun, {5, -5}, 0); }, false, ""},
        {"a sale 0.0001 away", [] { TowerReplay::TowerCommand("sale", kLaser, {5.0001f, -5}, 0); }, false, ""},
        {"a hell fire not ready", [] { TowerReplay::TowerCommand("hellfire", kLaser, {5, -5}, 0); }, false, ""},
        {"a priority slot the tower lacks", [] { TowerReplay::TowerCommand("set priority", kLaser, {5, -5}, 3); }, true,
         "slot 3 is not one of its 3 slots"},
        {"a command off the map", [] { TowerReplay::TowerCommand("set weak", kLaser, {0, -40}, 0); }, true, "off the map"},
        {"no tower command", [] { TowerReplay::TowerCommand("paint", kLaser, {5, -5}, 0); }, true, "is no tower command"},
    };
    Log::SetQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int errors = Log::ErrorCount();
        c.replay();
        Step();
        EXPECT_EQ(Log::ErrorCount(), errors + (c.error ? 1 : 0)) << Log::LastError();
        if (c.error) {
            EXPECT_NE(Log::LastError().find(c.text), std::string::npos) << Log::LastError();
        }
        EXPECT_EQ(Outcome(), before);
        EXPECT_EQ(level()->GetMoney(), money);
    }
    Log::SetQuiet(false);
    // A tower 0.000001 away from the logged point is the logged tower.
    TowerReplay::TowerCommand("set weak", kLaser, {5.000001f, -5}, 0);
    EXPECT_EQ(laser->typeSearchTarget, SEARCH_TARGET_TYPE::WEAK);
    TowerReplay::TowerCommand("sale", kLaser, {5, -5}, 0);
    EXPECT_EQ(level()->GetMoney(), money + 28);
    EXPECT_TRUE(Towers().empty());
}

TEST_F(TowerReplayTest, APlayContinuedFromASaveWithItsLogReplaysToTheSameTowersAndMoney) {
    LoadLevel();
    Begin();
    // The log is stored only while its indicator label is shown.
    level()->hud.label_GameLog = GameObject::Create("label_GameLog")->AddComponent<Text>();
    Place(kGun, {5, 5});
    level()->ToGameLog("build", kGun, Vec2{5, 5});
    level()->ButtonClick_WAVE();
    ASSERT_TRUE(RunUntilSaved(2, 3000));
    const int saved = [this] {
        LevelSaveDocument save;
        std::string error;
        LevelSaveDocument::Read(dm->LoadPrefs(dm->GetLevelSaveName(kLevel, 2), ""), save, error);
        return save.GamePlayCounter;
    }();
    ASSERT_GT(saved, 0);
    // The player's play in the countdown to wave 2; its log is stored with the save of wave 3.
    std::map<int, std::function<void()>> play;
    play[saved + 10] = [this] {
        Place(kLaser, {-5, 5});
        level()->ToGameLog("build", kLaser, Vec2{-5, 5});
    };
    play[saved + 150] = [this] {  // the gun's construction is over
        Tower* gun = At({5, 5});
        level()->AddMoney(-gun->GetPriceUpgrade());
        gun->SetUpgradeTower();
        level()->ToGameLog("upgrade", kGun, gun->VirtualPosition);
        gun->typeSearchTarget = SEARCH_TARGET_TYPE::NEAREST_TOWER;
        level()->ToGameLog("set nearesttower", kGun, gun->VirtualPosition);
    };
    play[saved + 200] = [this] {
        Tower* laser = At({-5, 5});
        laser->sellTower();
        level()->ToGameLog("sale", kLaser, laser->VirtualPosition);
    };
    const int end = saved + 400;
    PlayUntil(end, play);
    ASSERT_EQ(level()->SaveGameHistory.back().wave, 3) << "the log of wave 2 is stored when wave 3 is about to begin";
    ASSERT_TRUE(dm->CheckPrefs(dm->GetLevelLogName(kLevel, 2)));
    const std::vector<TowerOutcome> played = Outcome();
    const int money = level()->GetMoney();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].UpgradeStage, 1);
    EXPECT_EQ(played[0].mode, SEARCH_TARGET_TYPE::NEAREST_TOWER);
    EXPECT_EQ(money, 1000 - 20 - 40 - 20 + 28);

    dm->UserData.GameLogReplay = true;
    dm->UserData.GameReplay = true;
    ContinueFrom(2);
    GiveBuyButtons();
    EXPECT_EQ(level()->GamePlayCounter, saved);
    PlayUntil(end, {});
    EXPECT_EQ(Outcome(), played);
    EXPECT_EQ(level()->GetMoney(), money);
}

}  // namespace
