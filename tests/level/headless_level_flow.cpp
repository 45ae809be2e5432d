/*
 * Plays a real level without a window and checks what the player would see, store and send: time
 * scale and buttons, panel layouts, the record after a run, counters, reports and the scene that
 * follows. Load starts a data manager, builds the level with its display and starts it, so it has
 * to run before L(), Record() or NextLevel() are used. A test then calls the level's button
 * handlers or sets its fields, steps the world where something needs frames, and reads the results
 * from the hud, the data manager, the settings store and the level report. Several tests call Load
 * again in a loop to get a fresh level, which makes references taken from the one before stale.
 */
#include <cmath>

#include "core/EngineDefine.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "level/LevelPanelsScene.h"
#include "level/LevelDisplay.h"
#include "level/LevelReport.h"
#include "tests/level/LevelSceneFixture.h"

namespace {

using Row = EngineLevel::PanelRow;

// "Level 01" as a test level, with the real display: its own wave file (read from the game's data)
// on one long road that nobody walks to its end, and one wave to win.
struct LevelFlowTest : LevelSceneTest {
    // Null until a test assigns it, in Load or directly. The helpers below dereference it without
    // a check.
    DataManager* dm = nullptr;

    // Can be called repeatedly in one test; each call begins with StartDataManager and ends with a
    // started level. The animation choice is written before LoadTestLevel, because the panels are
    // built inside that call. ASSERT_TRUE needs a function that returns void, so Load hands its
    // results back through dm and level().
    void Load(bool canvasAnimate = true, const std::string& name = "Level 01") {
        dm = StartDataManager();
        dm->UserData.EnableCanvasAnimate = canvasAnimate;
        LoadTestLevel(name, {LongGroundRoad("Road Ground 1")},
                      WaveFile(Wave(1, Group("Soldier_4", "line1", "ccount=\"0.1\""), "Road Ground 1"), "Road Ground 1"), "",
                      [](DataLevel& d, EngineLevel& l) {
                          d.CountWaves = 1;
                          LevelDisplay::Build(l);
                          BuildLevelPanels(l);
                          LevelDisplay::BuildCover(l);
                      });
        ASSERT_TRUE(StartLevel());
    }
    EngineLevel& L() { return *level(); }
    // Gives a reference into the data manager's own progress, so a test can plant a stored record
    // through it before LevelEnd and read the outcome afterwards. The level name must be listed in
    // the progress, as the result of Find is used unchecked.
    DifficultyData& Record(const std::string& levelName = "Level 01", const std::string& difficulty = "medium") {
        return dm->Dictionary_LevelData.Find(levelName)->Dictionary_DifficultyData[difficulty];
    }
    // Every analytics switch of the level's endings on.
    static void SwitchesOn() {
        // The switches are static and belong to no level, so they can be set before Load.
        auto& c = RemoteConfigApp::AnalitycsConfig;
        c.le_LevelComplete = c.le_LevelFail = c.le_LevelRestart = c.le_LevelQuit = true;
        c.le_engine_LevelComplete = true;
        c.up_UserProperties_LevelComplete = c.up_TOTAL_LOSSES = c.up_TOTAL_PLAYING_TIME_MIN = true;
    }
    // The level that follows "Level 01" in the level progress.
    std::string NextLevel() {
        // The flag is set one entry late: the pass that meets "Level 01" sets it, and the next
        // pass returns its key. The result is empty when "Level 01" is last or not listed. This
        // relies on the dictionary being walked in level order.
        bool found = false;
        for (auto& [key, value] : dm->Dictionary_LevelData) {
            if (found) return key;
            found = key == "Level 01";
        }
        return "";
    }
    // The default of -1 tells a counter that was not written from one that holds 0; tests compare
    // with -1 to show that nothing was counted.
    int Counter(const std::string& key) { return SettingsStore::Current().GetInt(key, -1); }
    // Frames until the scene fade has loaded another scene (or the bound runs out).
    void StepsUntilScene(const std::string& scene, int limit = 120) {
        // The default bound is 120 steps of 0.02 s, so 2.4 s of world time. Running out is silent,
        // so callers check the active scene name afterwards.
        for (int i = 0; i < limit && SceneManager::ActiveSceneName() != scene; ++i) world.Step(0.02);
    }
};

}  // namespace

// ---- pause, options and game speed ----

TEST_F(LevelFlowTest, PauseOptionsAndSpeedSetTheTimeScaleAndTheWorkingFlag) {
    // One level serves every case, so each list of presses has to end unpaused, with the options
    // closed and at normal speed, or the next case starts from the wrong state.
    Load();
    // P pause toggle, O options toggle, S speed toggle, X the scene's stop of game time, G the
    // shop's restart of it (its hide animation); after each: the time scale and the flag.
    struct Step {
        char press;
        float timeScale;
        bool working;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Each step holds the press and what must be true right after it. In "speed while paused", P
    // gives 0, S changes the chosen speed but time stays at 0, the second P applies the 2, and the
    // last S returns to 1. Pause and options are separate reasons to stand still: time runs again
    // when neither holds.
    const std::vector<Case> cases = {
        {"pause and resume", {{'P', 0, false}, {'P', 1, true}}},
        {"speed at once", {{'S', 2, true}, {'S', 1, true}}},
        {"speed while paused waits for the resume", {{'P', 0, false}, {'S', 0, false}, {'P', 2, true}, {'S', 1, true}}},
        {"options while paused stay stopped when closed", {{'P', 0, false}, {'O', 0, false}, {'O', 0, false}, {'P', 1, true}}},
        {"a resume behind the open options panel keeps time stopped",
         {{'O', 0, false}, {'P', 0, false}, {'P', 0, false}, {'O', 1, true}}},
        {"speed behind the options panel applies when it closes", {{'O', 0, false}, {'S', 0, false}, {'O', 2, true}, {'S', 1, true}}},
        {"the shop's restart of time applies the game speed", {{'S', 2, true}, {'X', 0, true}, {'G', 2, true}, {'S', 1, true}}},
        {"the shop's restart of time leaves a paused level stopped", {{'P', 0, false}, {'G', 0, false}, {'P', 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the shared starting state, so a case that leaves something switched on is caught
        // here and not as a confusing failure further down.
        ASSERT_FALSE(L().isPause);
        ASSERT_FALSE(L().isOptions);
        ASSERT_EQ(L().GameSpeedStatus, GAME_SPEED_STATUS::GAME_SPEED_NORMAL);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string(1, s.press));
            if (s.press == 'P') L().ButtonClick_PAUSE();
            if (s.press == 'O') L().ButtonClick_OPTIONS();
            if (s.press == 'S') L().ButtonClick_SPEED();
            // Stopping game time differs from a pause: the scale drops to 0 while the working flag
            // stays true. Restarting it goes back to the chosen speed, 2 after S, but does not
            // lift a pause.
            if (s.press == 'X') L().StopGameTime();
            if (s.press == 'G') L().StartGameTime();
            EXPECT_FLOAT_EQ(Time::timeScale(), s.timeScale);
            EXPECT_EQ(Managers::isGameWork_cached, s.working);
        }
    }
}

// No frame is stepped between the clicks and the checks, so the click handlers themselves have to
// change the sprites, panels and texts.
TEST_F(LevelFlowTest, ButtonsShowTheStateAndTheOptionsPanelHidesTheAnnouncements) {
    Load();
    EngineLevel& l = L();
    auto sprite = [](const Ref<Button>& b) { return b->GetComponent<UiImage>()->activeSprite().name; };
    l.ButtonClick_PAUSE();
    EXPECT_EQ(sprite(l.hud.buttonPause), l.BUTTON_SPRITE_PAUSE_ON);
    EXPECT_EQ(sprite(l.hud.buttonPause2), l.BUTTON_SPRITE_PAUSE_ON);
    l.ButtonClick_SPEED();
    EXPECT_EQ(sprite(l.hud.buttonSpeed), l.BUTTON_SPRITE_SPEED_ON) << "the look changes at once, even while paused";
    l.ButtonClick_OPTIONS();
    EXPECT_EQ(sprite(l.hud.buttonOptions2), l.BUTTON_SPRITE_OPTIONS_ON);
    EXPECT_TRUE(l.hud.Panel_Setting->activeSelf());
    EXPECT_FALSE(l.hud.label_Info_Wave->gameObject()->activeSelf());
    EXPECT_FALSE(l.hud.label_Info_Air->gameObject()->activeSelf());
    EXPECT_EQ(l.hud.label_Options->text, l.GetLangText("LABEL_OPTIONS"));
    l.ButtonClick_RESUME();
    EXPECT_FALSE(l.hud.Panel_Setting->activeSelf());
    EXPECT_TRUE(l.hud.label_Info_Wave->gameObject()->activeSelf());
    EXPECT_EQ(sprite(l.hud.buttonOptions), l.BUTTON_SPRITE_OPTIONS_OFF);
}

// Blinking needs both the pause and the options to be off. Closing the options while the pause
// holds must therefore leave it stopped, and ending the pause brings it back.
TEST_F(LevelFlowTest, TheWaveButtonBlinksAgainAfterPauseAndOptionsOverlapped) {
    Load();
    EngineLevel& l = L();
    ASSERT_TRUE(l.isButtonWaveFlicker) << "the first wave waits for the call";
    l.ButtonClick_PAUSE();
    l.ButtonClick_OPTIONS();
    EXPECT_FALSE(l.isButtonWaveFlicker);
    l.ButtonClick_OPTIONS();
    EXPECT_FALSE(l.isButtonWaveFlicker) << "still paused";
    l.ButtonClick_PAUSE();
    EXPECT_TRUE(l.isButtonWaveFlicker);
    // The shop's stop and restart of game time: the blinking stops with time and comes back.
    l.StopGameTime();
    EXPECT_FALSE(l.isButtonWaveFlicker);
    l.StartGameTime();
    EXPECT_TRUE(l.isButtonWaveFlicker);
}

TEST_F(LevelFlowTest, TheSpeedSliderStoresTheFactorForTheNextHighSpeed) {
    Load();
    EngineLevel& l = L();
    // Setting the value has to reach the slider's change handler, which stores the factor and
    // marks the user data as modified. The factor counts for high speed alone, so the running
    // level stays at 1 until the speed button is pressed, then goes straight to 3.
    l.hud.SliderSpeed->SetValue(3);
    EXPECT_FLOAT_EQ(dm->UserData.GameSpeed, 3);
    EXPECT_TRUE(dm->ModifyUserData);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "normal speed stays";
    l.ButtonClick_SPEED();
    EXPECT_FLOAT_EQ(Time::timeScale(), 3);
}

TEST_F(LevelFlowTest, TheBackgroundOpensTheOptionsOnlyFromARunningLevel) {
    struct Case {
        const char* name;
        char before;  // '-' nothing, 'P' paused, 'O' options open, 'S' shop open
        bool optionsAfter;
    };
    // The options open by themselves in the running case alone. With the options already open the
    // result is still true, which shows that going to the background opens the panel and does not
    // toggle it.
    for (const Case& c : {Case{"running", '-', true}, Case{"paused", 'P', false}, Case{"in the options", 'O', true},
                          Case{"shop open", 'S', false}}) {
        SCOPED_TRACE(c.name);
        Load();
        EngineLevel& l = L();
        if (c.before == 'P') l.ButtonClick_PAUSE();
        if (c.before == 'O') l.ButtonClick_OPTIONS();
        if (c.before == 'S') SetShopOpen(true);
        world.SendApplicationPause(true);
        EXPECT_EQ(l.isOptions, c.optionsAfter);
        if (c.before == '-') {
            EXPECT_FLOAT_EQ(Time::timeScale(), 0);
            EXPECT_FALSE(Managers::isGameWork_cached);
        }
        world.SendApplicationPause(false);
        EXPECT_EQ(l.isOptions, c.optionsAfter) << "coming back changes nothing";
        // Closes the shop again so that the next case does not begin with it open.
        SetShopOpen(false);
    }
}

TEST_F(LevelFlowTest, AFocusLostInTheInputPausesTheLevelThroughTheWorld) {
    Load();
    InputState input;
    input.SetScreenSize(1280, 720);
    InputScriptPlayer player(InputScript::Parse("{\"frame\": 0, \"type\": \"focus\", \"focused\": false}\n"));
    // The frame has to begin before the script is fed, since the focus change counts for the
    // current frame and the next BeginFrame clears it.
    input.BeginFrame();
    player.Feed(input, 0, 0);
    ASSERT_TRUE(input.focusChanged());
    ASSERT_FALSE(input.focused());
    // What the application loop does with a focus change.
    world.SendApplicationPause(!input.focused());
    EXPECT_TRUE(L().isOptions);
    input.BeginFrame();
    EXPECT_FALSE(input.focusChanged()) << "a change is reported in its frame only";
}

TEST_F(LevelFlowTest, TheBackKeyClosesTheSavedWavesPanelFirstAndNothingElseAfterTheEnd) {
    Load();
    EngineLevel& l = L();
    InputState input;
    // The global input now points at a local variable, so it is set back to null at the end of the
    // test, before that variable goes away.
    Input::SetState(&input);
    // One full key stroke over two frames. The release matters: without it the key would still be
    // held and the following call would not count as a new press.
    auto back = [&] {
        input.BeginFrame();
        input.KeyDown(KeyCode::Escape);
        world.Step(0.02);
        input.BeginFrame();
        input.KeyUp(KeyCode::Escape);
        world.Step(0.02);
    };
    back();
    EXPECT_TRUE(l.isOptions);
    // The panel is opened directly on top of the options, so the next two key strokes must peel
    // off one layer each: first this panel, then the options.
    l.hud.PanelGameLoadWave->SetActive(true);
    back();
    EXPECT_FALSE(l.hud.PanelGameLoadWave->activeSelf());
    EXPECT_TRUE(l.isOptions) << "only the saved-waves panel closed";
    back();
    EXPECT_FALSE(l.isOptions);
    l.isLevelEnd = true;
    back();
    EXPECT_FALSE(l.isOptions) << "after a victory the back key opens nothing";
    Input::SetState(nullptr);
}

// ---- display panels ----

TEST_F(LevelFlowTest, PanelLayoutsHideWhatTheChosenLayoutSays) {
    // Runs all layouts twice, since the panels are hidden in two ways: by canvas animation, or by
    // switching objects off. CurrentPanelRow has to describe both alike, apart from the one
    // difference noted in the aiming rows.
    for (bool animate : {true, false}) {
        Load(animate);
        EngineLevel& l = L();
        for (int layout = 0; layout < 3; ++layout) {
            SCOPED_TRACE((animate ? "canvas animation, layout " : "objects, layout ") + std::to_string(layout));
            // The player chooses in the options panel.
            l.ButtonClick_OPTIONS();
            l.hud.PanelOptionsToggle[layout]->SetIsOn(true);
            // The second click closes the options again, so the panels are judged in a running
            // level. The chosen toggle's index must by then be in the settings.
            l.ButtonClick_OPTIONS();
            EXPECT_EQ(SettingsStore::Current().GetInt(EngineDefine::PANEL_OPTIONS_TOGGLE), layout);
            const Row shown{true, true, true, true, false};
            // What the player's own hide leaves, one row per layout. The last value is false while
            // the panels show and turns true in layout 1 alone, where the compact panel stands in
            // for the lower bar.
            const Row byPlayer[3] = {{true, false, true, false, false}, {false, false, true, true, true}, {}};
            // What PanelWeaponHide(true) leaves. Layouts 0 and 2 match the player's hide, but
            // layout 1 differs: the third value is off too, and the last one is on with canvas
            // animation and off without it.
            const Row aiming[3] = {{true, false, true, false, false}, {false, false, false, false, animate}, {}};
            EXPECT_EQ(l.CurrentPanelRow(), shown);
            l.PanelWeaponShowHide();
            EXPECT_FALSE(l.isPanelShow);
            EXPECT_EQ(l.CurrentPanelRow(), byPlayer[layout]);
            l.PanelWeaponShowHide();
            EXPECT_EQ(l.CurrentPanelRow(), shown);
            l.PanelWeaponHide(true);
            EXPECT_EQ(l.CurrentPanelRow(), aiming[layout]);
            l.PanelWeaponHide(false);
            EXPECT_EQ(l.CurrentPanelRow(), shown);
        }
    }
}

TEST_F(LevelFlowTest, TheCanvasAnimationSlidesThePanelsOutAndBack) {
    Load(true);
    EngineLevel& l = L();
    l.ButtonClick_OPTIONS();
    // Layout 1 is the one that moves both panels, the lower bar out and the compact one in.
    l.hud.PanelOptionsToggle[1]->SetIsOn(true);
    l.ButtonClick_OPTIONS();
    Steps(30);  // the start states have played
    RectTransform* down = RectTransform::Of(*l.hud.Panel_Down);
    RectTransform* compact = RectTransform::Of(*l.hud.Panel_Down_Options);
    // The resting positions are taken after the start animation has finished; measured earlier,
    // they would be points in mid-slide and the final comparison could not hold.
    float downShown = down->anchoredPosition.y, compactHidden = compact->anchoredPosition.y;
    l.PanelWeaponShowHide();
    l.ButtonClick_PAUSE();  // the animator plays on real time
    Steps(30);
    // The slide is checked by a distance of at least 90 and not by an exact end position, while
    // the way back must end exactly where it began.
    EXPECT_LT(down->anchoredPosition.y, downShown - 90) << "the lower bar slid below the screen";
    EXPECT_GT(compact->anchoredPosition.y, compactHidden + 90) << "the compact options panel slid in";
    EXPECT_TRUE(l.hud.Panel_Down->activeSelf()) << "with canvas animation the objects stay active";
    l.PanelWeaponShowHide();
    Steps(30);
    EXPECT_FLOAT_EQ(down->anchoredPosition.y, downShown);
}

// What the player can press: the object active, within the screen, and the one a press at its
// middle lands on (nothing over it takes the press).
struct Reachable {
    bool active, onScreen, pressed;
    // Compares all three flags at once, so a single EXPECT_EQ against the all-true value covers a
    // control.
    bool operator==(const Reachable&) const = default;
};

// Lets a failed comparison print the three flags by name, where the test library would otherwise
// print raw bytes. It has to be in the same namespace as Reachable to be found.
std::ostream& operator<<(std::ostream& out, const Reachable& r) {
    return out << "active " << r.active << ", on screen " << r.onScreen << ", pressed " << r.pressed;
}

TEST_F(LevelFlowTest, EveryLayoutLeavesTheHideMenuButtonAndTheWaveButtonOnTheScreen) {
    for (bool animate : {true, false}) {
        Load(animate);
        EngineLevel& l = L();
        EventSystem* events = GameObject::Find("EventSystem")->GetComponent<EventSystem>();
        ASSERT_NE(events, nullptr);
        // Presses the control's middle through the event system; whether its handler ran.
        auto reach = [&](Button* button) {
            // Panels may have moved since the last layout, and both the rectangle and the raycast
            // depend on current positions.
            events->RefreshLayout();
            const RectTransform* rt = RectTransform::Of(*button->gameObject());
            const Rect r = rt->ScreenRect();
            const Vec2 screen = Canvas::ScreenSize();
            // A rectangle that touches the screen edge still counts as on screen. For example, on
            // a screen 1280 wide, x 1180 with width 100 fits, while x 1200 with width 100 reaches
            // 1300 and fails. The pressed flag starts false and is set by the walk below.
            Reachable out{button->gameObject()->activeInHierarchy(),
                          r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y, false};
            // The press would land on the button itself or on a part of it.
            RaycastResult hit = events->Raycast({r.x + r.width / 2, r.y + r.height / 2});
            // The ray may hit a child such as the label, so the walk goes up the parents until it
            // meets the button. With no hit the loop does not run and the flag stays false, as it
            // does when another object covers the middle.
            for (const Transform* t = hit.gameObject ? &hit.gameObject->transform() : nullptr; t; t = t->parent())
                if (&t->gameObject() == button->gameObject()) out.pressed = true;
            return out;
        };
        const Reachable there{true, true, true};
        for (int layout = 0; layout < 3; ++layout) {
            SCOPED_TRACE((animate ? "canvas animation, layout " : "objects, layout ") + std::to_string(layout));
            l.ButtonClick_OPTIONS();
            l.hud.PanelOptionsToggle[layout]->SetIsOn(true);
            l.ButtonClick_OPTIONS();
            l.ButtonClick_PAUSE();  // the animator plays on real time
            Steps(30);
            EXPECT_EQ(reach(l.hud.buttonWave.Get()), there) << "the wave button of the lower bar";
            // Away can mean two things: the object is inactive, or it is active but its top lies
            // at or below the lower screen edge. Screen y grows downwards here, so "below" is a y
            // of at least the screen height. Canvas animation needs the second form, because its
            // objects stay active.
            EXPECT_FALSE(l.hud.Panel_Down_Options->activeInHierarchy() &&
                         RectTransform::Of(*l.hud.Panel_Down_Options)->ScreenRect().y < Canvas::ScreenSize().y)
                << "the compact panel is away while the bars show";

            // Uses the button's own press and not the level's method, so the wiring of the button
            // is tested as well. In layout 2 no bar is left, so only this button is checked while
            // the menu is hidden.
            l.hud.Button_HideMenu->Press();
            Steps(30);
            ASSERT_FALSE(l.isPanelShow);
            EXPECT_EQ(reach(l.hud.Button_HideMenu.Get()), there) << "the hide-menu button, to show the menu again";
            if (layout == 1) {
                EXPECT_EQ(reach(l.hud.buttonWave2.Get()), there) << "the compact panel's wave button";
                EXPECT_EQ(reach(l.hud.buttonOptions2.Get()), there);
            } else if (layout == 0) {
                EXPECT_EQ(reach(l.hud.buttonWave.Get()), there) << "layout 0 keeps the lower bar";
            }

            l.hud.Button_HideMenu->Press();
            Steps(30);
            EXPECT_TRUE(l.isPanelShow);
            EXPECT_EQ(reach(l.hud.buttonWave.Get()), there) << "the lower bar is back";
            // Ends the pause so that the next layout starts from a running level.
            l.ButtonClick_PAUSE();
        }
    }
}

TEST_F(LevelFlowTest, ALevelWhoseWaveFileCannotBeReadSaysSoOverTheMapAndOffersTheWayOut) {
    // Load is not used here because it asserts that the level starts, and this one must not.
    dm = StartDataManager();
    Log::SetQuiet(true);
    LoadTestLevel("Level 01", {LongGroundRoad("Road Ground 1")}, WaveFile(Wave(1, Group("Soldier_4", "line1", "ccount=\"0.1\""), "Road Ground 1"), "Road Ground 1"),
                  "", [](DataLevel& d, EngineLevel& l) {
                      // Replaces the path to the wave file before the level starts, so reading
                      // fails although the level itself was built from valid data.
                      d.xml_WaveGenerator = "levels/Level 01/no such waves";
                      LevelDisplay::Build(l);
                      BuildLevelPanels(l);
                      LevelDisplay::BuildCover(l);
                  });
    // EXPECT goes on after a failure, so the log is switched back on below in either case.
    EXPECT_FALSE(StartLevel(120));
    Steps(90);  // the cover's wait and fade
    Log::SetQuiet(false);
    EngineLevel& l = L();
    ASSERT_TRUE(l.isLevelBroken);
    EXPECT_NE(l.LevelBrokenMessage.find("no such waves"), std::string::npos) << l.LevelBrokenMessage;
    EXPECT_TRUE(l.hud.label_Info_Wave->gameObject()->activeInHierarchy());
    EXPECT_EQ(l.hud.label_Info_Wave->text, l.LevelBrokenMessage) << "the player reads why";
    EXPECT_LT(l.hud.ImageBlackBackground->drawColor().a, 0.01f) << "no black screen";
    EXPECT_FALSE(l.hud.buttonWave->interactable()) << "no wave to call";
    l.hud.buttonOptions->Press();
    EXPECT_TRUE(l.hud.Panel_Setting->activeInHierarchy());
    EXPECT_FALSE(l.hud.Button_ResumeGame->gameObject()->activeInHierarchy()) << "nothing to resume";
    for (const char* name : {"Button_RestartLevel", "Button_ExitGame"}) {
        GameObject* button = GameObject::Find(name);
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(button->activeInHierarchy()) << name;
        EXPECT_FALSE(l.hud.label_ExitGame->text.empty()) << "the buttons read";
    }
}

// ---- level end ----

TEST_F(LevelFlowTest, EndBonusArithmetic) {
    struct Case {
        int scores, healthSpent;
        float time;
        int expected;
    };
    // The expected sums follow one pattern. Health left counts as at least 1, plus 1, times 15000:
    // with 0 lost of 20 that is 21 * 15000, with 25 lost it is 2 * 15000. Time adds 15000 plus 15
    // for each second saved of 1000: 400 s gives 15000 + 9000 = 24000, and 2500 s still gives
    // 15000. A sum below 1, as in the case with -900000, becomes 1.
    for (const Case& c : {Case{12000, 0, 400, 12000 + 21 * 15000 + 24000}, Case{0, 0, 0, 21 * 15000 + 30000},
                          Case{0, 25, 0, 2 * 15000 + 30000}, Case{500, 19, 1000, 500 + 2 * 15000 + 15000},
                          Case{0, 5, 2500, 16 * 15000 + 15000}, Case{-900000, 20, 1000, 1}}) {
        SCOPED_TRACE(c.scores);
        EXPECT_EQ(EngineLevel::ScoreWithEndBonus(c.scores, 20, c.healthSpent, c.time, 1000), c.expected);
    }
    // No kills gives -1, which is distinct from any percentage. Small counts such as 150 already
    // show 1, and 199001 shows the full 100.
    EXPECT_EQ(EngineLevel::KillProgressPercent(0), -1);
    EXPECT_EQ(EngineLevel::KillProgressPercent(150), 1);
    EXPECT_EQ(EngineLevel::KillProgressPercent(199001), 100);
    EXPECT_EQ(EngineLevel::KillCountAchievements().size(), 25u);
    // Half minutes round to the even neighbour: 90 s is 1.5 and gives 2, 150 s is 2.5 and also
    // gives 2, 210 s is 3.5 and gives 4.
    for (auto [seconds, minutes] : {std::pair{29.0, 0}, {90.0, 2}, {150.0, 2}, {210.0, 4}})
        EXPECT_EQ(EngineLevel::PlayingMinutes(seconds), minutes) << seconds;
}

TEST_F(LevelFlowTest, TheRecordFollowsTheRunAndKeepsTheBestScoreAndAward) {
    struct Case {
        // A run is recorded when its end score is at least the stored one, or when no health was
        // lost. Score and award are then judged separately, each keeping its better value: a
        // flawless run of 340000 against a stored 900000 raises the award to "3" but leaves the
        // score. The tie case works out as 1000 + 264000 = 265000.
        const char* name;
        int storedScore;
        const char* storedAward;
        int healthSpent;
        int runScore;  // before the end bonuses
        bool recorded;
        int recordScore;  // -1: this run's end score
        const char* award;
    };
    // 0 health lost and 400 s: the bonuses add 339000; 5 lost: 264000.
    const Case cases[] = {
        {"flawless, higher", 100000, "0", 0, 1000, true, -1, "3"},
        {"health lost, higher", 100000, "0", 5, 1000, true, -1, "2"},
        {"health lost, lower", 900000, "2", 5, 1000, false, 900000, "2"},
        {"flawless, lower: the best score stays", 900000, "2", 0, 1000, true, 900000, "3"},
        {"a tie is recorded", 265000, "0", 5, 1000, true, 265000, "2"},
        {"health lost after a gold run keeps the gold", 100000, "3", 5, 1000, true, -1, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        EngineLevel& l = L();
        // Taken anew in each round, because Load has just started the data manager again.
        auto& r = Record().Dictionary_Data;
        r["score"] = std::to_string(c.storedScore);
        r["health"] = "7";
        r["time"] = "900.5";
        r["award"] = c.storedAward;
        r["achivements"] = "0";
        // Cleared beforehand, so a true value after the run can come from LevelEnd alone.
        Record().isDisplay = false;
        l.scores = c.runScore;
        l.HealthSpent = c.healthSpent;
        // Health and health spent are separate fields and are set to agree, as they would after
        // real damage: the bonus depends on what was spent, the record on what is left.
        l.SetHealth(20 - c.healthSpent);
        l.GamePlayTime = 400;
        // The victory is set by hand and LevelEnd called directly, so no wave has to be played and
        // score, health and time are exactly the chosen numbers.
        l.isLevelEnd = true;
        l.LevelEnd();
        // LevelEnd writes the bonuses into the level's own score, so the end score is read after
        // the call.
        int endScore = l.scores;
        EXPECT_EQ(endScore, c.runScore + (c.healthSpent == 0 ? 339000 : 264000));
        EXPECT_EQ(l.levelEndRecord.recorded, c.recorded);
        EXPECT_EQ(r["score"], std::to_string(c.recordScore < 0 ? endScore : c.recordScore));
        EXPECT_EQ(r["award"], c.award);
        EXPECT_EQ(Record().isDisplay, c.recorded);
        // The count goes up by one for a flawless run and stays as it was otherwise, whether or
        // not the run was recorded.
        EXPECT_EQ(r["achivements"], c.healthSpent == 0 ? "1" : "0");
        if (c.recorded) {
            // Health keeps the better of the stored 7 and this run's 20 or 15, while the time is
            // simply replaced by this run's.
            EXPECT_EQ(r["health"], std::to_string(std::max(7, 20 - c.healthSpent)));
            EXPECT_EQ(r["time"].find(','), std::string::npos) << "the invariant form";
            EXPECT_LT(std::stof(r["time"]), 900.5f) << "this run's (shorter) time";
        } else {
            EXPECT_EQ(r["health"], "7");
            EXPECT_EQ(r["time"], "900.5");
        }
        EXPECT_EQ(l.hud.label_Info_Wave->text, FormatCurrent("{0} {1:### ### ### ###}", l.GetLangText("HIGH_SCORE"), endScore));
        // The next level is open in every case, also after the run that was not recorded.
        EXPECT_EQ(dm->Dictionary_LevelData.Find(NextLevel())->Status, std::optional<std::string>("open"));
    }
}

TEST_F(LevelFlowTest, ANextLevelOpenedByARunThatIsNotRecordedIsSaved) {
    Load();
    EngineLevel& l = L();
    dm->Dictionary_LevelData.Find(NextLevel())->Status = "close";
    // Out of reach for this run: with 3 health lost the bonuses are at most 18 * 15000 + 30000 =
    // 300000. The run is therefore not recorded, and opening the next level is the one change left
    // to save.
    Record().Dictionary_Data["score"] = "99999999";
    dm->ModifyUserDataLevels = false;
    l.HealthSpent = 3;
    l.LevelEnd();
    ASSERT_FALSE(l.levelEndRecord.recorded);
    EXPECT_EQ(l.levelEndRecord.nextLevel, NextLevel());
    // What storage holds now, read back as the next start would.
    std::string stored = SettingsStore::Current().GetString("UserDataLevels.xml");
    ASSERT_FALSE(stored.empty());
    // Loading the stored text puts it in place of the progress in memory, so the checks after it
    // see what was saved and not what LevelEnd left in memory.
    ASSERT_TRUE(dm->LoadUserDataLevels(stored));
    EXPECT_EQ(dm->Dictionary_LevelData.Find(NextLevel())->Status, std::optional<std::string>("open"));
    EXPECT_EQ(dm->Dictionary_LevelData.Find("Level 01")->Dictionary_DifficultyData["medium"].Dictionary_Data["score"],
              "99999999");
}

TEST_F(LevelFlowTest, MissingAchievementLeaderboardAndLevelEntriesAreSkipped) {
    Log::SetQuiet(true);
    // A level of the progress without the selected difficulty, and tables that lack its names.
    Load();
    // Without the difficulty there is no entry to write to, so the run cannot be recorded, while
    // opening the next level does not depend on it.
    dm->Dictionary_LevelData.Find("Level 01")->Dictionary_DifficultyData.Remove("medium");
    dm->Dictionary_Achivements = {};
    dm->Dictionary_LeaderBoard = {};
    dm->UserData.NUNMER_OF_KILLED_ENEMY = 6000;
    L().LevelEnd();
    EXPECT_FALSE(L().levelEndRecord.recorded);
    EXPECT_EQ(L().levelEndRecord.nextLevel, NextLevel()) << "the next level still opens";
    // Broken record entries read as 0 with a log line.
    Load();
    Record().Dictionary_Data["score"] = "many";
    // The absent count is read as 0 and this run lost no health, so LevelEnd must write "1".
    Record().Dictionary_Data.Remove("achivements");
    L().LevelEnd();
    EXPECT_TRUE(L().levelEndRecord.recorded);
    EXPECT_EQ(Record().Dictionary_Data["achivements"], "1");
    // A level that the progress does not list at all still ends and can be left.
    Load(true, "Test Level Unlisted");
    L().LevelEnd();
    EXPECT_TRUE(L().levelEndRecord.nextLevel.empty());
    L().ButtonClick_ExitGame();
    StepsUntilScene("LevelScene");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "LevelScene");
}

TEST_F(LevelFlowTest, LeavingChoosesTheRateSceneOnlyAfterAVictoryBeforeTheRating) {
    struct Case {
        bool won, rated;
        const char* scene;
    };
    for (const Case& c : {Case{true, false, "RateScene"}, Case{true, true, "LevelScene"}, Case{false, false, "LevelScene"}}) {
        SCOPED_TRACE(c.scene);
        // Removed before each round, so that the rating set by the second case does not carry over
        // into the third.
        SettingsStore::Current().DeleteKey(EngineDefine::IS_RATE_GAME);
        if (c.rated) SettingsStore::Current().SetInt(EngineDefine::IS_RATE_GAME, 1);
        Load();
        L().isLevelEnd = c.won;
        L().ButtonClick_ExitGame();
        EXPECT_TRUE(L().isPause);
        // The follow-up scene is stored on each way out, also when the rate scene is skipped.
        EXPECT_EQ(SettingsStore::Current().GetString(EngineDefine::RATE_NEXT_SCENE), "LevelScene");
        StepsUntilScene(c.scene);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
        // Leaving pauses the level, so the time scale has to be put back to 1 for the next scene.
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    }
}

TEST_F(LevelFlowTest, VictoryStatisticsCountAndSendInOrder) {
    SwitchesOn();
    Load();
    L().HealthSpent = 2;
    // The wave is set by hand to a value that can be recognised in the report below.
    L().CurrentWave = 2;
    L().isLevelEnd = true;
    L().LevelEnd();
    // Counter names use the level number without the leading zero: "Level 01" counts as "Level 1".
    EXPECT_EQ(Counter("GameVictory Level 1"), 1);
    EXPECT_EQ(Counter("Total wins"), 1);
    const auto& entry = LevelReport::Current().endings().back();
    EXPECT_EQ(entry["outcome"], "victory");
    // A victory goes to two services, and their order in the list is part of what is checked.
    ASSERT_EQ(entry["events"].size(), 2u);
    EXPECT_EQ(entry["events"][0]["service"], "analytics");
    EXPECT_EQ(entry["events"][1]["service"], "engine");
    const auto& p = entry["events"][0]["properties"];
    EXPECT_EQ(p["Attempts"], 1);
    EXPECT_EQ(p["Wave"], 2);
    EXPECT_EQ(p["Level number"], 1);
    EXPECT_TRUE(p.contains("GamePlayTime"));
    std::vector<std::string> names;
    for (auto& [k, v] : p.items()) names.push_back(k);
    // Compares order as well as content. The names are not alphabetical, so the report's JSON has
    // to keep the order in which they were added.
    EXPECT_EQ(names, (std::vector<std::string>{"Level number", "Difficulty", "Wave", "LoadLevel", "Health", "Total money",
                                               "Total coins", "Attempts", "GamePlayTime", "Duration",
                                               "remote_config_version", "Version"}));
    const auto& set = entry["userProperties"].at(0);
    // Silver belongs to a victory with health lost, here 2.
    EXPECT_EQ(set["Award - Level 1 (medium)"], "Silver");
    EXPECT_EQ(set["Total wins"], 1);
    EXPECT_EQ(set.begin().key(), "DamageLog");
}

TEST_F(LevelFlowTest, TheDefeatStopsTheLevelOpensTheOptionsAndCountsOnce) {
    SwitchesOn();
    Load();
    EngineLevel& l = L();
    l.ButtonClick_WAVE();
    Steps(5);
    // Takes the full health of 20 in one blow, which loses the level within this call; no frame is
    // needed before the checks.
    l.SubHealth(20);
    EXPECT_TRUE(l.isGameOver);
    EXPECT_TRUE(l.isOptions);
    EXPECT_FALSE(l._StartEngine.IsRunning());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(Managers::isGameWork_cached);
    EXPECT_FALSE(l.hud.Button_ResumeGame->gameObject()->activeSelf());
    EXPECT_FALSE(l.hud.Button_ResumeGame->interactable());
    EXPECT_TRUE(l.hud.PanelGameLoadWave->activeSelf()) << "the load-game button is interactable in this scene";
    l.SubHealth(5);
    EXPECT_EQ(Counter("GameOver Level 1"), 1) << "a level is lost once";
    EXPECT_EQ(Counter("Total losses"), 1);
    const auto& entry = LevelReport::Current().endings().back();
    // One event here against two for a victory, as the engine switch covers completed levels only.
    ASSERT_EQ(entry["events"].size(), 1u);
    EXPECT_EQ(entry["events"][0]["name"], "LevelFail");
    EXPECT_EQ(entry["userProperties"].size(), 2u);
    // The background click closes one layer at a time: the first hides the saved-waves panel, the
    // second reaches the options, which stay open because the level is lost.
    l.ButtonClick_RESUME_BG();
    EXPECT_FALSE(l.hud.PanelGameLoadWave->activeSelf());
    l.ButtonClick_RESUME_BG();
    EXPECT_TRUE(l.isOptions) << "a lost level cannot be resumed";
    // A restart after the defeat counts nothing and reloads the level.
    l.ButtonClick_RestartLevel();
    EXPECT_EQ(Counter("Restart Level 1"), -1);
    // The restart loads the same scene, so its name would not show the change. The handle to the
    // old level turns null when that level is destroyed, and the loop waits for this. After it, l
    // refers to a destroyed object, so the code goes on with level().
    Ref<EngineLevel> before = level();
    for (int i = 0; i < 120 && before.Get(); ++i) world.Step(0.02);
    ASSERT_EQ(before.Get(), nullptr) << "the level scene was loaded again";
    ASSERT_NE(level(), nullptr);
    ASSERT_TRUE(StartLevel());
    EXPECT_FALSE(level()->isGameOver) << "a fresh level";
}

TEST_F(LevelFlowTest, ARestartOfARunningLevelCountsAndClearsTheContinueRequest) {
    SwitchesOn();
    Load();
    // A request left from continuing a saved game would carry over into the restarted level, so
    // the restart has to clear it.
    dm->isContinueLoadLevel = true;
    L().ButtonClick_RestartLevel();
    EXPECT_FALSE(dm->isContinueLoadLevel);
    EXPECT_EQ(Counter("Restart Level 1"), 1);
    const auto& event = LevelReport::Current().endings().back()["events"].at(0);
    EXPECT_EQ(event["name"], "LevelRestart");
    EXPECT_EQ(event["properties"]["LoadLevel"], false);
    // Pressed while the restart is still under way. It has to be ignored entirely, so the exit
    // counter is not even created.
    L().ButtonClick_ExitGame_UI();
    EXPECT_EQ(Counter("Exit Level 1"), -1) << "one way out: the restart is under way";
}

TEST_F(LevelFlowTest, WithEverySwitchOffTheCountersStillChange) {
    Load();
    L().ButtonClick_ExitGame_UI();
    EXPECT_EQ(Counter("Exit Level 1"), 1);
    // The run lasts far less than half a minute and rounds to 0 minutes, so 0 is a valid total; -1
    // would mean that nothing was written.
    EXPECT_GE(Counter(EngineDefine::TOTAL_PLAYING_TIME_MIN), 0);
    // The ending itself is still entered in the report; the switches decide only which events it
    // carries.
    EXPECT_TRUE(LevelReport::Current().endings().back()["events"].empty());
    StepsUntilScene("LevelScene");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "LevelScene");
}
