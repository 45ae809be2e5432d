// The upgrade tree scene in-process on the game's data: stars earned less stars spent, buying
// along a chain, refusing what the stars do not cover, the reset, the descriptions, and the tree,
// states and prices checked together when the scene starts.
#include <algorithm>

#include "FrontEndFixture.h"
#include "core/ButtonData.h"
#include "core/DictionaryDocument.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "frontend/EngineUpgrade.h"
#include "frontend/SelectedButtonUpgrade.h"
#include "frontend/UpgradeList.h"
#include "frontend/UpgradePictures.h"

namespace {

const std::string MG = "TOWER_MACHINE_GUN";
const std::string U1 = "UPGRADE_1", U2 = "UPGRADE_2", U3 = "UPGRADE_3";

using Look = UpgradePictures::Look;

}  // namespace

// The data manager runs from construction while the scene waits for Open(), so a test first sets
// awards, prices and states in the tables and the scene then starts on them. Changes made in
// between reach the start-up check as if they had been loaded.
struct UpgradeTree : FrontEndFixture {
    DataManager* dm = nullptr;
    EngineUpgrade* scene = nullptr;

    UpgradeTree() { dm = &StartDataManager(); }

    // The player's level awards, three at most per level, summing to `stars`.
    void EarnStars(int stars) {
        // Fills the levels in dictionary order: 7 stars become 3, 3, 1 and then 0 for every level
        // left. Since each level is written, zeros included, a second call replaces the earlier
        // sum instead of adding to it.
        for (auto& [key, level] : dm->Dictionary_LevelData) {
            const int award = std::min(stars, 3);
            level.Dictionary_DifficultyData.at("medium").Dictionary_Data["award"] = std::to_string(award);
            stars -= award;
        }
        // Stars left over mean there are too few levels to hold the sum, and the expected totals
        // would be wrong.
        ASSERT_EQ(stars, 0);
    }

    // Loads the scene, steps until its controller reports isInit, then runs two more frames before
    // a test looks at it. A second call points `scene` at the controller of the newly loaded
    // scene, so buttons must be looked up again through Button().
    void Open() {
        ASSERT_TRUE(world.LoadSceneNow("UpgradeScene"));
        scene = Controller<EngineUpgrade>();
        ASSERT_TRUE(scene);
        ASSERT_TRUE(StepUntil([&] { return scene->isInit; }));
        world.StepFrames(2);
    }

    // Inside the fixture and its tests this name hides the engine's Button type, which therefore
    // has to be written ::Button.
    ButtonData* Button(const std::string& kind, const std::string& upgrade) {
        return scene->Dictionary_UpgradeObject.at(kind).at(upgrade).Get();
    }
    // Selects through the event system, as the player's input would, so the scene has to learn of
    // it by its own handlers rather than by a direct call.
    void Select(const std::string& kind, const std::string& upgrade) {
        EventSystem::ForWorld(world)->SetSelectedGameObject(Button(kind, upgrade)->gameObject());
    }
    // Clears the event system's selection only. The scene keeps TowerSelected and UpgradeSelected,
    // which is why a buy after this still knows what to buy.
    void Deselect() { EventSystem::ForWorld(world)->SetSelectedGameObject(nullptr); }
    // Returns a reference into the live table: tests read a state through it and also assign one,
    // as in State(MG, U1) = "open".
    std::string& State(const std::string& kind, const std::string& upgrade) {
        return dm->Dictionary_UpgradeStatus.at(kind).at(upgrade);
    }
    std::string Icon(const std::string& kind, const std::string& upgrade) {
        return Button(kind, upgrade)->imgButton.Get()->sprite.name;
    }
    // The expected sprite name, worked out from the upgrade's own image name in the tree data, to
    // be compared with what Icon() finds on the button.
    std::string IconOf(const std::string& kind, const std::string& upgrade, Look look) {
        return UpgradePictures::SpriteName(*dm->Dictionary_UpgradeTower.at(kind).Dictionary_UpgradeData.at(upgrade).imagename,
                                           look);
    }
    bool BuyShown() { return scene->btnBuy.Get()->activeInHierarchy(); }
    std::string Stored() {
        // A missing key gives an empty string, so a test can delete the key and later tell whether
        // anything was stored since.
        const std::string key = DataManager::DocumentKey(dm->xmlUserDataUpgradeStatus);
        return store.HasKey(key) ? store.GetString(key, "") : "";
    }
    // The states as stored, read back.
    UpgradeTreeCheck::States StoredStates() {
        return DictionaryDocument::Read<std::string, SerializableDictionary<std::string, std::string>>(Stored());
    }
};

TEST_F(UpgradeTree, TheShippedTreeStatesAndPricesAgreeAndEveryUpgradeHasAButton) {
    EarnStars(0);
    Open();
    // These are openings of messages about data that does not agree; the shipped data must start
    // the scene without one of them.
    EXPECT_EQ(LogText().find("upgrade states:"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("upgrade tree:"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("upgrade scene: the button"), std::string::npos) << LogText();
    size_t buttons = 0;
    for (const auto& [kind, chain] : dm->Dictionary_UpgradeTower) {
        ASSERT_TRUE(scene->Dictionary_UpgradeObject.Contains(kind)) << kind;
        for (const auto& [upgrade, data] : chain.Dictionary_UpgradeData) {
            ButtonData* b = Button(kind, upgrade);
            ASSERT_TRUE(b) << kind << " " << upgrade;
            EXPECT_TRUE(b->gameObject()->activeInHierarchy());
            EXPECT_EQ(b->Label1.Get()->text, dm->Dictionary_Price.at(kind).at(upgrade));
            // With no stars and nothing bought, the next to buy ("close") and the ones behind it
            // ("locked") have the same look.
            EXPECT_EQ(Icon(kind, upgrade), IconOf(kind, upgrade, Look::Locked));
            ++buttons;
        }
    }
    // The fixed count keeps the loops above from passing on a tree that is empty or has lost
    // upgrades.
    EXPECT_EQ(buttons, 44u);
    EXPECT_EQ(scene->labelStars.Get()->text, "0");
    EXPECT_EQ(scene->labelInfo.Get()->text, dm->GetText("UPGRADESCENE_SELECT"));
    EXPECT_FALSE(BuyShown());
}

TEST_F(UpgradeTree, TheStarsAreThoseEarnedLessThePricesOfTheBoughtUpgrades) {
    EarnStars(10);
    // A price other than the shipped 1 shows that the sum comes from the price table: 10 earned
    // less 4 leaves 6.
    dm->Dictionary_Price.at(MG).at(U1) = "4";
    State(MG, U1) = "open";
    // "close" marks the next to buy, not a bought one, so its price stays out of the sum and
    // GetAmountBoughtStar() gives 4.
    State(MG, U2) = "close";
    Open();
    EXPECT_EQ(scene->stars, 6);
    EXPECT_EQ(scene->labelStars.Get()->text, "6");
    EXPECT_EQ(scene->GetAmountBoughtStar(), 4);
    EXPECT_EQ(Icon(MG, U1), IconOf(MG, U1, Look::Bought));
    EXPECT_EQ(Icon(MG, U2), IconOf(MG, U2, Look::Locked));
}

TEST_F(UpgradeTree, BuyingMovesTheNextToBuyAlongTheChainUntilItsEndAndStoresEachTime) {
    EarnStars(7);
    Open();
    ASSERT_EQ(scene->stars, 7);

    Select(MG, U1);
    EXPECT_EQ(scene->TowerSelected, MG);
    EXPECT_EQ(scene->UpgradeSelected, U1);
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(Icon(MG, U1), IconOf(MG, U1, Look::Press));
    EXPECT_EQ(scene->labelInfo.Get()->text, dm->GetText("UPGRADE_DESC_POWER_10"));
    // Pressing the buy button takes the selection off the upgrade first, as a press does.
    Deselect();
    // Without the selection the icon falls back from Press to the look of its state, which is
    // still unbought at this point.
    EXPECT_EQ(Icon(MG, U1), IconOf(MG, U1, Look::Locked));
    scene->ButtonClick_Buy();
    EXPECT_EQ(scene->stars, 6);
    EXPECT_EQ(scene->labelStars.Get()->text, "6");
    EXPECT_EQ(State(MG, U1), "open");
    EXPECT_EQ(State(MG, U2), "close");
    // One buy moves "close" one place along the chain; the third waits until the second is bought.
    EXPECT_EQ(State(MG, U3), "locked");
    EXPECT_EQ(Icon(MG, U1), IconOf(MG, U1, Look::Bought));
    EXPECT_FALSE(BuyShown());
    EXPECT_EQ(scene->TowerSelected, "");
    EXPECT_EQ(scene->UpgradeSelected, "");
    EXPECT_EQ(StoredStates(), dm->Dictionary_UpgradeStatus);

    // A buy clears the scene's selection, so each upgrade is selected anew, and in chain order,
    // because the third is locked until the second is open.
    for (const std::string& upgrade : {U2, U3}) {
        Select(MG, upgrade);
        EXPECT_TRUE(BuyShown()) << upgrade;
        Deselect();
        scene->ButtonClick_Buy();
    }
    EXPECT_EQ(scene->stars, 1) << "7 less 1, 2 and 3";
    for (const std::string& upgrade : {U1, U2, U3}) EXPECT_EQ(State(MG, upgrade), "open") << upgrade;
    // The last of a chain closes nothing after it; the next chain is untouched.
    EXPECT_EQ(State("TOWER_NITROGEN", U1), "close");
    EXPECT_EQ(StoredStates(), dm->Dictionary_UpgradeStatus);
    // The bought upgrades reach the towers' lists of operations.
    DataManager::UpgradeListValue operations;
    // Fills `operations` from the states of the kind; with the whole chain open it holds an entry
    // for each of the three upgrades.
    ASSERT_TRUE(dm->GetUpgradeDataList(MG, operations));
    EXPECT_TRUE(operations.Contains("Power"));
    EXPECT_TRUE(operations.Contains("FireRadius"));
    EXPECT_TRUE(operations.Contains("PriceSale"));
}

TEST_F(UpgradeTree, TooFewStarsChangeNoStateYetTheStatesAreStoredAndTheSelectionCleared) {
    EarnStars(2);
    dm->Dictionary_Price.at(MG).at(U1) = "3";
    Open();
    // A copy, not a reference, so that it still holds the old states after the buy.
    const auto before = dm->Dictionary_UpgradeStatus;
    Select(MG, U1);
    EXPECT_FALSE(BuyShown()) << "the next to buy, but 3 stars and only 2";
    // Removes whatever was stored before, so the states read back below can only come from the
    // refused buy.
    store.DeleteKey(DataManager::DocumentKey(dm->xmlUserDataUpgradeStatus));
    // Called directly although the button is hidden: the buy must refuse by itself and not rely on
    // the button being out of reach.
    scene->ButtonClick_Buy();
    EXPECT_EQ(dm->Dictionary_UpgradeStatus, before);
    EXPECT_EQ(scene->stars, 2);
    EXPECT_EQ(scene->TowerSelected, "");
    EXPECT_EQ(StoredStates(), before) << "a refused buy stores the states all the same";

    // A bought one and a locked one are not offered, whatever the stars.
    EarnStars(9);
    State("TOWER_LAZER", U1) = "open";
    State("TOWER_LAZER", U2) = "close";
    Open();
    // The locked third comes last on purpose, as it is still selected for the buy after the loop.
    for (const auto& [upgrade, shown] : {std::pair{U1, false}, std::pair{U2, true}, std::pair{U3, false}}) {
        Select("TOWER_LAZER", upgrade);
        EXPECT_EQ(BuyShown(), shown) << upgrade;
    }
    // A locked one refused; then, with no selection left, a buy does nothing and stores nothing.
    scene->ButtonClick_Buy();
    EXPECT_EQ(State("TOWER_LAZER", U3), "locked");
    ASSERT_EQ(scene->TowerSelected, "");
    store.DeleteKey(DataManager::DocumentKey(dm->xmlUserDataUpgradeStatus));
    scene->ButtonClick_Buy();
    // The key was deleted just before, so an empty result proves that a buy without a selection
    // returns before storing.
    EXPECT_EQ(Stored(), "");
    // The laser's first upgrade was set to "open" by hand, yet its price of 1 counts as spent like
    // that of a bought one.
    EXPECT_EQ(scene->stars, 9 - 1);
}

TEST_F(UpgradeTree, AResetReturnsEveryStarAndStartsEveryChainAgain) {
    EarnStars(12);
    Open();
    // Two upgrades of one chain and one of another, so the reset has to go beyond a single chain.
    // The explicit std::string gives all three pairs the same type, which the braced list needs.
    for (const auto& [kind, upgrade] : {std::pair{MG, U1}, std::pair{MG, U2}, std::pair{std::string("STRIKE_NAPALM"), U1}}) {
        Select(kind, upgrade);
        Deselect();
        scene->ButtonClick_Buy();
    }
    ASSERT_EQ(scene->stars, 12 - 1 - 2 - 1);
    scene->ButtonClick_Reset();
    EXPECT_EQ(scene->stars, 12);
    EXPECT_EQ(scene->labelStars.Get()->text, "12");
    for (const auto& [kind, chain] : dm->Dictionary_UpgradeTower) {
        // The tree's own order is the chain's order: the first upgrade visited must be "close" and
        // every later one "locked".
        bool first = true;
        for (const auto& [upgrade, data] : chain.Dictionary_UpgradeData) {
            EXPECT_EQ(State(kind, upgrade), first ? "close" : "locked") << kind << " " << upgrade;
            EXPECT_EQ(Icon(kind, upgrade), IconOf(kind, upgrade, Look::Locked)) << kind << " " << upgrade;
            first = false;
        }
    }
    EXPECT_EQ(StoredStates(), dm->Dictionary_UpgradeStatus);
}

TEST_F(UpgradeTree, ADescriptionTheLanguageLacksShowsTheSelectText) {
    EarnStars(0);
    // Taken out before the scene opens; only the second upgrade's description is missing, and the
    // first one's serves as the control.
    ASSERT_TRUE(dm->Dictionary_Languages.Remove("UPGRADE_DESC_RANGE_10"));
    Open();
    Select(MG, U1);
    EXPECT_EQ(scene->labelInfo.Get()->text, dm->GetText("UPGRADE_DESC_POWER_10"));
    // The label holds the first upgrade's description by now, so the select text has to be set
    // anew and cannot be left over from the start.
    Select(MG, U2);
    EXPECT_EQ(scene->labelInfo.Get()->text, dm->GetText("UPGRADESCENE_SELECT"));
}

TEST_F(UpgradeTree, TheTreeStatesAndPricesAreCheckedTogetherAndAnUnknownButtonIsSkipped) {
    EarnStars(6);
    // A kind without states, an upgrade without a price, a negative price, a state out of the vocabulary.
    ASSERT_TRUE(dm->Dictionary_UpgradeStatus.Remove(MG));
    ASSERT_TRUE(dm->Dictionary_Price.at("TOWER_LAZER").Remove(U2));
    dm->Dictionary_Price.at("TOWER_TORNADO").at(U1) = "-2";
    State("TOWER_NITROGEN", U1) = "bought";

    // Loads without Open(), which would step frames: the stray button has to be in place before
    // the scene's start goes through its buttons.
    ASSERT_TRUE(world.LoadSceneNow("UpgradeScene"));
    // A button the tree does not know, on a panel, before the scene starts.
    GameObject* panel = GameObject::Find(MG);
    ASSERT_TRUE(panel && panel->CompareTag("TowerData"));
    GameObject* stray = GameObject::Create("UPGRADE_7", &panel->transform());
    stray->AddComponent<RectTransform>()->sizeDelta = {58, 58};
    stray->AddComponent<UiImage>()->sprite = "upgrade_power_locked";
    auto* strayButton = stray->AddComponent<::Button>();
    auto* strayData = stray->AddComponent<ButtonData>();
    strayData->btn = strayButton;
    stray->AddComponent<SelectedButtonUpgrade>();
    // Enters the stray in the panel's list beside the real buttons, with a name that the chain in
    // the tree does not have.
    panel->GetComponent<UpgradeList>()->BtnDataList.push_back(strayData);

    scene = Controller<EngineUpgrade>();
    ASSERT_TRUE(StepUntil([&] { return scene->isInit; }));
    world.StepFrames(2);
    const std::string log = LogText();
    EXPECT_NE(log.find("upgrade states: no states for \"TOWER_MACHINE_GUN\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"TOWER_NITROGEN\" \"UPGRADE_1\" holds \"bought\", no state; it is \"close\" now"), std::string::npos)
        << log;
    EXPECT_NE(log.find("\"TOWER_LAZER\" \"UPGRADE_2\" has no star price"), std::string::npos) << log;
    EXPECT_NE(log.find("\"TOWER_TORNADO\" \"UPGRADE_1\" has the star price \"-2\""), std::string::npos) << log;
    EXPECT_NE(log.find("the button \"UPGRADE_7\" of \"TOWER_MACHINE_GUN\" is no upgrade of the upgrade tree; skipped"),
              std::string::npos)
        << log;

    // The mended states are there and stored.
    EXPECT_EQ(State(MG, U1), "close");
    EXPECT_EQ(State(MG, U2), "locked");
    EXPECT_EQ(State("TOWER_NITROGEN", U1), "close");
    EXPECT_EQ(StoredStates(), dm->Dictionary_UpgradeStatus);
    // The stray button is hidden and selecting it does nothing.
    EXPECT_FALSE(scene->Dictionary_UpgradeObject.at(MG).Contains("UPGRADE_7"));
    EXPECT_FALSE(stray->activeInHierarchy());
    EXPECT_EQ(scene->stars, 6);

    // An upgrade without a usable price shows none and is never bought.
    EXPECT_EQ(Button("TOWER_LAZER", U2)->Label1.Get()->text, "");
    EXPECT_EQ(Button("TOWER_TORNADO", U1)->Label1.Get()->text, "");
    // This one is "close" and 6 stars are there, so the negative price alone keeps it from being
    // offered or bought.
    Select("TOWER_TORNADO", U1);
    EXPECT_FALSE(BuyShown());
    scene->ButtonClick_Buy();
    EXPECT_EQ(State("TOWER_TORNADO", U1), "close");
    // Buying the laser's first upgrade for 1 star makes the second "close", which leaves its
    // missing price as the sole reason for the refusal below.
    Select("TOWER_LAZER", U1);
    Deselect();
    scene->ButtonClick_Buy();
    ASSERT_EQ(State("TOWER_LAZER", U2), "close");
    Select("TOWER_LAZER", U2);
    EXPECT_FALSE(BuyShown());
    scene->ButtonClick_Buy();
    EXPECT_EQ(State("TOWER_LAZER", U2), "close");
    EXPECT_EQ(scene->stars, 5) << "only the laser's first upgrade was paid";

    // A reset reaches the mended chains as any other.
    scene->ButtonClick_Reset();
    EXPECT_EQ(State(MG, U1), "close");
    EXPECT_EQ(State("TOWER_LAZER", U1), "close");
    // The one star paid for the laser comes back, 5 to 6; the unusable prices add nothing and take
    // nothing away.
    EXPECT_EQ(scene->stars, 6);
}
