// The tower manager's start-up: buy buttons bound, priced, locked and set by the money, the
// panel's captions and font shadows, the notched-screen layout and the shake set-up.
#include "tests/towers/TowerFixture.h"

#include "core/ButtonData.h"
#include "core/LevelData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

// Runs the tower manager's Startup against a hand-built tower bar and checks what it leaves on the
// buttons, captions, right panel and shake settings. The helpers prepare its inputs: a button
// pushed into ButtonTowerObjects, a level record naming the kinds on offer, and a caption with a
// chosen number of shadows. Each test sets these up before it calls Startup, because the results
// are read straight after that call. Tests that start the manager twice change one input in
// between, so they also show that a later start applies the new value.
struct TowerStartupTest : TowerLevelTest {
    // A buy button as the tower bar makes it: named by its kind, with a price label.
    ButtonData* Button(const std::string& kind, bool withLabel = true) {
        // The object's name is the only place the helper puts the kind, so start-up has to find
        // the button's table row by that name.
        GameObject* o = GameObject::Create(kind);
        auto* data = o->AddComponent<ButtonData>();
        // The leading :: is needed because inside this struct plain Button means the helper
        // method, which hides the engine's class.
        data->btn = o->AddComponent<::Button>();
        if (withLabel) data->Label1 = GameObject::Create("Price", &o->transform())->AddComponent<Text>();
        manager->ButtonTowerObjects.push_back(o);
        return data;
    }

    void OfferInLevel(const std::string& level, std::vector<std::string> kinds) {
        dataManager->UserData.CurrentLevelName = level;
        LevelData entry;
        entry.AvailableTower = std::move(kinds);
        // Removing first leaves the level with just this offer, whether or not the fixture already
        // held a record under the name.
        dataManager->Dictionary_LevelData.Remove(level);
        dataManager->Dictionary_LevelData.Add(level, entry);
    }

    Text* Label(int shadows) {
        GameObject* o = GameObject::Create("Label");
        auto* text = o->AddComponent<Text>();
        // Even shadows start on and odd ones off: two give on, off and three give on, off, on.
        // With such a mixed start, setting a pair to either option has to change one of them.
        for (int i = 0; i < shadows; ++i) o->AddComponent<Shadow>()->SetEnabled(i % 2 == 0);
        return text;
    }
};

TEST_F(TowerStartupTest, ButtonsAreBoundPricedAndLockedByTheLevelsOffer) {
    OfferInLevel("Test Level", {"TOWER_MACHINE_GUN", "TOWER_LAZER"});
    ButtonData* gun = Button("TOWER_MACHINE_GUN");
    ButtonData* laser = Button("TOWER_LAZER");
    ButtonData* nitrogen = Button("TOWER_NITROGEN");
    ButtonData* stranger = Button("TOWER_NOT_IN_THE_TABLE");
    // 30 lies between the two prices, 20 and 40, so one start shows both an affordable and an
    // unaffordable button.
    level->SetMoney(30);
    manager->Startup();
    EXPECT_EQ(manager->Dictionary_TowerData.at("TOWER_MACHINE_GUN").btnData.Get(), gun);
    EXPECT_EQ(gun->Label1->text, "20") << "the row's price text as written";
    EXPECT_EQ(laser->Label1->text, "40");
    EXPECT_TRUE(gun->IsEnableLook());
    EXPECT_TRUE(laser->IsDisableLook()) << "30 is short of 40";
    EXPECT_TRUE(nitrogen->IsLockLook()) << "the level does not offer it";
    EXPECT_TRUE(stranger->IsLockLook()) << "a button the table knows nothing of buys nothing";
    EXPECT_FALSE(nitrogen->btn->interactable());
    EXPECT_EQ(manager->status(), ManagerStatus::Started);
    // Money changes reach the buttons through the level engine.
    level->AddMoney(10);
    // 30 + 10 is exactly 40, so a price equal to the money counts as affordable.
    EXPECT_TRUE(laser->IsEnableLook()) << "40 is enough";
    // 40 - 21 leaves 19, one short of the gun's 20.
    level->AddMoney(-21);
    EXPECT_TRUE(gun->IsDisableLook());
    level->AddMoney(1000);
    EXPECT_TRUE(nitrogen->IsLockLook()) << "money never unlocks it";
}

TEST_F(TowerStartupTest, AKindWithoutATemplateIsLockedAndAButtonWithoutALabelKeepsItsState) {
    OfferInLevel("Test Level", {"TOWER_MACHINE_GUN", "TOWER_LAZER"});
    // The level still offers the laser, so its lock can come only from the missing template.
    manager->TOWER_TEMPLATE = {"TOWER_MACHINE_GUN"};
    ButtonData* laser = Button("TOWER_LAZER");
    ButtonData* bare = Button("TOWER_MACHINE_GUN", false);
    // With no money a priced gun button would take the disabled look, so the bare button showing
    // none of the three looks proves it was passed over.
    level->SetMoney(0);
    Log::SetQuiet(true);
    manager->Startup();
    Log::SetQuiet(false);
    EXPECT_FALSE(manager->Dictionary_TowerTemplate.Contains("TOWER_LAZER"));
    EXPECT_TRUE(laser->IsLockLook());
    EXPECT_FALSE(bare->IsEnableLook() || bare->IsDisableLook() || bare->IsLockLook()) << "no price label: left alone";
    // A listed template that does not exist is logged and skipped.
    manager->TOWER_TEMPLATE = {"TOWER_MACHINE_GUN", "NO_SUCH_TEMPLATE"};
    Log::SetQuiet(true);
    // The count goes on rising while the log is quiet. Taking it here leaves the first start's
    // messages out of the comparison.
    int errors = Log::ErrorCount();
    manager->Startup();
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    // The machine gun was listed in both starts and still has one entry, so a restart does not
    // pile templates up.
    EXPECT_EQ(manager->Dictionary_TowerTemplate.size(), 1u);
}

TEST_F(TowerStartupTest, ALevelTheRecordsLackOffersEveryKind) {
    dataManager->UserData.CurrentLevelName = "Unknown Level";
    dataManager->Dictionary_LevelData.Remove("Unknown Level");
    ButtonData* gun = Button("TOWER_MACHINE_GUN");
    ButtonData* laser = Button("TOWER_LAZER");
    Log::SetQuiet(true);
    manager->Startup();
    Log::SetQuiet(false);
    // Both buttons look enabled only if the money covers 40 as well as 20; the test sets no money
    // and relies on the fixture's amount.
    EXPECT_TRUE(gun->IsEnableLook());
    EXPECT_TRUE(laser->IsEnableLook());
}

TEST_F(TowerStartupTest, CaptionsComeFromTheLanguageTableAndTwoShadowsFollowTheFontOption) {
    dataManager->Dictionary_Languages.Remove("TARGET_STRONG");
    dataManager->Dictionary_Languages.Add("TARGET_STRONG", "Strongest");
    Text* strong = Label(2);
    Text* sale = Label(2);
    Text* upgrade = Label(3);
    manager->labelStrong = strong;
    manager->labelSale = sale;
    manager->labelUpgrade = upgrade;
    // The first pass must turn the second shadow of each pair on, and the second pass must turn
    // both off, so neither result can be left over from the set-up.
    for (bool option : {true, false}) {
        SCOPED_TRACE(option);
        dataManager->UserData.FontShadow = option;
        manager->Startup();
        EXPECT_EQ(strong->text, "Strongest");
        for (Shadow* s : sale->gameObject()->GetComponents<Shadow>()) EXPECT_EQ(s->enabled(), option);
        for (Shadow* s : strong->gameObject()->GetComponents<Shadow>()) EXPECT_EQ(s->enabled(), option);
        std::vector<Shadow*> three = upgrade->gameObject()->GetComponents<Shadow>();
        EXPECT_TRUE(three[0]->enabled() && !three[1]->enabled() && three[2]->enabled()) << "three shadows: left alone";
    }
}

TEST_F(TowerStartupTest, ANotchedScreenWidensThePanelAndTheShakeIsSetUp) {
    auto* panel = GameObject::Create("Panel_Right")->AddComponent<RectTransform>();
    auto* list = GameObject::Create("List")->AddComponent<RectTransform>();
    panel->sizeDelta = {260, 500};
    list->anchoredPosition = {-150, 40};
    manager->RT_Panel_Right = panel;
    manager->RT_Panel_Right_List = list;
    dataManager->is_iPhoneX = true;
    dataManager->UserData.Enable60FPS = true;
    dataManager->UserData.EnableShake = false;
    manager->shakeDetectionThreshold = 2;
    manager->Startup();
    // The width grows by 40, from 260 to 300, and the height is kept. The list moves 23.6 to the
    // left, from -150 to -173.6, at the same height.
    EXPECT_EQ(panel->sizeDelta, Vec2(300, 500));
    EXPECT_EQ(list->anchoredPosition, Vec2(-173.6f, 40));
    // The factor is the length of one frame: 1/60 with the 60 FPS option on and 1/30 with it off,
    // as the second start shows.
    EXPECT_FLOAT_EQ(manager->lowPassFilterFactor, 1.0f / 60);
    // Start-up writes its result back into the field it read, 2 going in and 4 coming out, so the
    // value is checked before the second start begins from 4.
    EXPECT_FLOAT_EQ(manager->shakeDetectionThreshold, 4);
    EXPECT_FALSE(manager->EnableShake);
    dataManager->UserData.Enable60FPS = false;
    manager->Startup();
    EXPECT_FLOAT_EQ(manager->lowPassFilterFactor, 1.0f / 30);
}
