/*
 * Checks the list of saved waves in the real Level 04 scene against the saves held by the data
 * manager. Saves are stored before the level starts, because start-up fills the rows from them; a
 * save written later shows only after the options are opened again. The tests reach the rows
 * through the running level and press them through their pointer handler, which either deletes a
 * save or makes the level scene load again at that wave.
 */
#include "core/ButtonClickParam.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "tests/level/LevelSceneFixture.h"

namespace {

// Pads the wave to three digits, so wave 5 gives "Save Game Level 04 medium Wave 005.xml". The
// level and the difficulty are fixed, so the saves match a test only while it loads Level 04 on
// medium.
std::string SaveKey(int wave) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", wave);
    return std::string("Save Game Level 04 medium Wave ") + number + ".xml";
}

// The saved-waves panel of the real Level 04 display.
struct SavedWavesPanelTest : LevelSceneTest {
    // Kept across scene loads: the tests go on using this pointer after Level 04 has replaced the
    // scene in which the manager was started.
    DataManager* dm = nullptr;

    void SetUp() override {
        LevelSceneTest::SetUp();
        dm = StartDataManager();
    }

    // A save of wave w as the game stores one, with its date and health companions when given.
    void StoreWave(int w, const std::string& date, const std::string& health) {
        LevelSaveDocument save;
        save.level = "Level 04";
        save.difficulty = "medium";
        // The money depends on the wave, so a continued level shows which save it came from: wave
        // 5 restores 105.
        save.CurrentWave = save.NextWave = w;
        save.money = 100 + w;
        // Without a health text the document holds 20 and no health companion is written. Any
        // other text must begin with a number, or std::stoi throws.
        save.health = health.empty() ? 20 : std::stoi(health);
        save.cameraPosition = {1, 1};
        save.cameraSize = 9;
        dm->SavePrefs(SaveKey(w), save.Write());
        if (!date.empty()) dm->SavePrefs(SaveKey(w) + ".datetime", date);
        if (!health.empty()) dm->SavePrefs(SaveKey(w) + ".health", health);
    }

    // Wave 1 is at index 0. The row is looked up through the current level at each call, so after
    // a reload it belongs to the new scene; a wave outside the list makes at() throw.
    ButtonClickParam* Row(int w) { return level()->ButtonClickGameLoadWaveList.at(w - 1).Get(); }
    static bool Enabled(ButtonClickParam* b) { return b && b->Btn && b->Btn->interactable(); }
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }
    static bool Shown(const Ref<UiImage>& i) { return i && i->gameObject()->activeSelf(); }

    // A press on a row's button, as the pointer makes one.
    static void Press(ButtonClickParam* b) {
        // Goes straight to the handler without asking whether the button is enabled, so a disabled
        // row has to refuse the press itself.
        PointerEventData press;
        b->OnPointerDown(press);
    }
};

}  // namespace

TEST_F(SavedWavesPanelTest, ThePanelListsEveryWaveWithTheDateAndHealthOfItsSave) {
    StoreWave(2, "3/5/2026", "17");
    StoreWave(4, "3/6/2026", "9");
    StoreWave(6, "", "5");  // a later play saved an earlier wave: its date is gone, the save stays
    ASSERT_TRUE(world.LoadSceneNow("Level 04"));
    ASSERT_TRUE(StartLevel());
    EngineLevel* l = level();
    ASSERT_EQ(l->ButtonClickGameLoadWaveList.size(), 10u);
    const std::string wave = l->GetLangText("WAVE"), health = l->GetLangText("HEALTH");
    struct Case {
        int wave;
        bool stored;
        const char* date;
        const char* health;
        bool air, sea;
    };
    // Waves 1, 3 and 8 have no save, yet they have a row with its label. Wave 8 shows its air raid
    // icon even so: the icons follow the wave's units, not the save.
    for (Case c : {Case{1, false, "", "", false, false}, Case{2, true, "3/5/2026", "17", false, true},
                   Case{3, false, "", "", false, false}, Case{4, true, "3/6/2026", "9", true, true},
                   Case{6, true, "", "5", true, true}, Case{8, false, "", "", true, false}}) {
        SCOPED_TRACE(c.wave);
        ButtonClickParam* row = Row(c.wave);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->gameObject()->transform().parent(), &l->hud.ContentGameLoadWave->transform());
        EXPECT_EQ(row->Param1, c.wave);
        EXPECT_EQ(TextOf(row->Label), wave + " " + std::to_string(c.wave));
        EXPECT_EQ(Enabled(row), c.stored);
        EXPECT_EQ(Enabled(row->ButtonClickOptions.Get()), c.stored) << "the delete button";
        EXPECT_EQ(TextOf(row->LabelBottom), c.date);
        // The word appears only together with a number: wave 2 ends in " 17", while wave 1 has an
        // empty label and not a lone word.
        EXPECT_EQ(TextOf(row->LabelTop), *c.health ? health + " " + c.health : "");
        EXPECT_EQ(Shown(row->ImgLeftTop), c.air) << "an air raid in the wave";
        EXPECT_EQ(Shown(row->ImgLeftBottom), c.sea) << "ships in the wave";
    }
}

TEST_F(SavedWavesPanelTest, TheLoadButtonOpensThePanelWhoseDeleteButtonsRemoveSavesAndWhoseRowsContinue) {
    StoreWave(3, "3/5/2026", "14");
    StoreWave(5, "3/6/2026", "11");
    dm->SavePrefs("Save Game Level 04 medium.xml.lastwavesavegame", "5");
    ASSERT_TRUE(world.LoadSceneNow("Level 04"));
    ASSERT_TRUE(StartLevel());
    EngineLevel* l = level();
    ASSERT_TRUE(l->hud.Button_LoadGame);
    l->ButtonClick_OPTIONS();
    l->hud.Button_LoadGame->Press();
    EXPECT_TRUE(l->hud.PanelGameLoadWave->activeSelf()) << "the options panel's load button opens it";
    l->ButtonClick_GameLoad_Back();
    EXPECT_FALSE(l->hud.PanelGameLoadWave->activeSelf());
    l->hud.Button_LoadGame->SetInteractable(false);
    // Calls the handler directly, not through the button, to show that it looks at the button's
    // state itself.
    l->ButtonClick_GameLoad();
    EXPECT_FALSE(l->hud.PanelGameLoadWave->activeSelf()) << "not while the load button is disabled";
    l->hud.Button_LoadGame->SetInteractable(true);
    l->ButtonClick_GameLoad();
    ASSERT_TRUE(l->hud.PanelGameLoadWave->activeSelf());

    // Delete wave 3: its row goes blank and disabled; wave 5 stays offered by the level map.
    Press(Row(3)->ButtonClickOptions.Get());
    EXPECT_FALSE(SettingsStore::Current().HasKey(SaveKey(3)));
    EXPECT_FALSE(Enabled(Row(3)));
    EXPECT_FALSE(Enabled(Row(3)->ButtonClickOptions.Get()));
    EXPECT_EQ(TextOf(Row(3)->LabelBottom), "");
    EXPECT_EQ(TextOf(Row(3)->LabelTop), "");
    EXPECT_EQ(dm->LoadPrefs("Save Game Level 04 medium.xml.lastwavesavegame", ""), "5");
    Press(Row(3));
    // Gives a wrongly accepted press time to replace the level before the pointers are compared.
    Steps(30);
    EXPECT_EQ(level(), l) << "a disabled row continues nothing";

    // A save written meanwhile shows once the options open again.
    l->CurrentWave = l->NextWave = 7;
    l->SaveGame("Level 04", 7);
    EXPECT_FALSE(Enabled(Row(7)));
    // The call toggles the options, which are already open here: the first closes them and the
    // second opens them and refreshes the rows.
    l->ButtonClick_OPTIONS();
    l->ButtonClick_OPTIONS();
    EXPECT_TRUE(Enabled(Row(7)));
    EXPECT_EQ(TextOf(Row(7)->LabelTop), l->GetLangText("HEALTH") + " 20");
    EXPECT_NE(TextOf(Row(7)->LabelBottom), "");

    // Continue from wave 5 by its row.
    Ref<EngineLevel> before = l;
    // From here the old level may be destroyed, so the raw pointer l must not be used again. The
    // Ref turns null when that happens, which ends the wait below; the limit of 200 steps turns a
    // missing reload into a failed assertion.
    Press(Row(5));
    EXPECT_TRUE(dm->isContinueLoadLevel);
    EXPECT_EQ(dm->WaveNumberLoadLevel, 5);
    for (int i = 0; i < 200 && before.Get(); ++i) Steps(1);
    ASSERT_FALSE(before.Get()) << "the level scene was loaded again";
    ASSERT_TRUE(StartLevel());
    EXPECT_EQ(level()->NextWave, 5);
    EXPECT_EQ(level()->GetMoney(), 105);
    EXPECT_EQ(level()->GetHealth(), 11);
    EXPECT_TRUE(level()->isPause);
    ASSERT_EQ(level()->ButtonClickGameLoadWaveList.size(), 10u) << "the panel of the new scene, built once";
    EXPECT_TRUE(Enabled(Row(5)));
    EXPECT_FALSE(Enabled(Row(3)));
}

TEST_F(SavedWavesPanelTest, ARightToLeftLanguagePutsTheNumbersFirst) {
    StoreWave(2, "5/3/2026", "17");
    ASSERT_TRUE(world.LoadSceneNow("Level 04"));
    // Set before StartLevel, which writes the row texts. The number then comes before the word, as
    // in "2 " plus the word for wave.
    dm->isConvertLanguageText = true;
    ASSERT_TRUE(StartLevel());
    EXPECT_EQ(TextOf(Row(2)->Label), "2 " + level()->GetLangText("WAVE"));
    EXPECT_EQ(TextOf(Row(2)->LabelTop), "17 " + level()->GetLangText("HEALTH"));
}
