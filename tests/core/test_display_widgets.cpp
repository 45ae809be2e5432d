// The small display widgets: the safe-area fit, the frame-rate label, the shop-button pulse, the
// depth panel, the timed components and the animation event.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ServicesTestHub.h"
#include "engine/AudioFixtures.h"
#include "core/AnimateColorImage.h"
#include "core/AutoDestroyObject.h"
#include "core/AutoDisableObject.h"
#include "core/ButtonSound.h"
#include "core/DownMenuButtonsAutoResize.h"
#include "core/FramesPerSecond.h"
#include "core/IgnoreRaycast.h"
#include "core/MenuUp.h"
#include "core/SetCanvasBounds.h"
#include "core/SettingPanel.h"
#include "core/UIAnimationEvent.h"
#include "engine/Culture.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

// The current culture is shared by the whole process, so the fixture takes it at construction and
// puts it back in the destructor. That holds even when an ASSERT ends a test early, so a German
// number format can't leak into the next test.
struct WidgetTest : ServicesTestHub {
    Culture previousCulture = Culture::Current();
    ~WidgetTest() override { Culture::SetCurrent(previousCulture); }

    // Builds the hub around a device of the given size and safe area. A test must call it before
    // it touches the hub.
    void MakeScreen(int width, int height, SafeArea safe) {
        ServicesConfig config;
        DeviceFacts facts;
        facts.screenWidth = width;
        facts.screenHeight = height;
        facts.safeArea = safe;
        config.deviceFacts = facts;
        MakeHub(std::move(config));
    }
};

}  // namespace

TEST_F(WidgetTest, TheSafeAreaFitsThePanelOnTheNotchSideOnly) {
    // The notch takes the left 132 pixels, and the safe area runs from there to the right edge:
    // 132 + 2268 = 2400.
    MakeScreen(2400, 1080, SafeArea{132, 0, 2268, 1080});
    IDeviceInfo& device = hub->Device();
    device.SetOrientation(ScreenOrientation::LandscapeLeft);
    GameObject* panelObject = GameObject::Create("Panel");
    RectTransform* panel = panelObject->AddComponent<RectTransform>();
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    auto* bounds = GameObject::Create("Bounds")->AddComponent<SetCanvasBounds>();
    bounds->panel = panel;
    world.Step(0.02);

    // Two thirds of 132 is 88. The width stays 2268, so the right edge moves to 2356 and the
    // anchors become 88/2400 and 2356/2400, about 0.037 and 0.982.
    EXPECT_EQ(bounds->lastSafeArea, Rect(88, 0, 2268, 1080)) << "the left inset cut to two thirds, the width kept";
    EXPECT_FLOAT_EQ(panel->anchorMin.x, 88.f / 2400);
    EXPECT_FLOAT_EQ(panel->anchorMax.x, (88.f + 2268) / 2400);
    EXPECT_FLOAT_EQ(panel->anchorMin.y, 0);
    EXPECT_FLOAT_EQ(panel->anchorMax.y, 1);

    // The reported safe area is still the one with the left inset; only the orientation differs,
    // and that alone must bring back the full anchors.
    device.SetOrientation(ScreenOrientation::LandscapeRight);
    world.Step(0.02);
    EXPECT_EQ(panel->anchorMin, Vec2(0, 0));
    EXPECT_EQ(panel->anchorMax, Vec2(1, 1));
    EXPECT_EQ(bounds->lastSafeArea, bounds->defaultArea);
    // A value the component would never set serves as a probe: a reset repeated in each frame
    // would overwrite it with (1, 1).
    panel->anchorMax = {0.5f, 0.5f};
    world.Step(0.02);
    EXPECT_EQ(panel->anchorMax, Vec2(0.5f, 0.5f)) << "reset once, not every frame";

    // Coming back must fit the panel again although the safe area itself has not changed since the
    // first fit.
    device.SetOrientation(ScreenOrientation::LandscapeLeft);
    world.Step(0.02);
    EXPECT_FLOAT_EQ(panel->anchorMin.x, 88.f / 2400);

    // The probe value replaces the fitted anchor, so either a new fit or a reset would show up
    // here.
    device.SetOrientation(ScreenOrientation::Portrait);
    panel->anchorMin = {0.25f, 0.25f};
    world.Step(0.02);
    EXPECT_EQ(panel->anchorMin, Vec2(0.25f, 0.25f)) << "other orientations change nothing";
}

TEST_F(WidgetTest, TheFrameRateLabelShowsTheMeasuredFigureEveryHalfSecondOfGameTime) {
    struct Case {
        const char* culture;
        const char* sixty;
        const char* thirty;
    };
    // The second culture writes a decimal comma, which proves that the label follows the current
    // culture. Each pass builds its own data manager and label.
    for (const Case& c : {Case{"en-US", "60.00", "30.00"}, Case{"de-DE", "60,00", "30,00"}}) {
        SCOPED_TRACE(c.culture);
        ASSERT_TRUE(Culture::SetCurrentByName(c.culture));
        StartDataManager();
        dm->SetEnabled(false);  // the figure is the test's
        dm->FPS = 60;
        Text* label = GameObject::Create("FPS")->AddComponent<Text>();
        label->gameObject()->AddComponent<FramesPerSecond>();
        world.Step(0.02);
        EXPECT_EQ(label->text, c.sixty) << "written in the frame that finds the data manager started";
        dm->FPS = 30;
        // The label was just written, and 20 steps of 0.02 s add only 0.4 s of game time, so the
        // new figure must not show yet.
        world.StepFrames(20, 0.02);
        EXPECT_EQ(label->text, c.sixty);
        // These 30 steps would be 0.6 s at normal speed, enough to pass the half second if the
        // label counted unscaled time.
        Time::SetTimeScale(0);
        world.StepFrames(30, 0.02);
        EXPECT_EQ(label->text, c.sixty) << "a paused game keeps the label";
        Time::SetTimeScale(1);
        // Six more steps bring the game time since the last write to 0.4 + 0.12 = 0.52 s, just
        // past the interval.
        world.StepFrames(6, 0.02);
        EXPECT_EQ(label->text, c.thirty);
        // Both objects go, and a step runs, before the next pass starts another data manager.
        GameObject::Destroy(label->gameObject());
        GameObject::Destroy(dm->gameObject());
        world.Step(0.02);
    }
}

TEST_F(WidgetTest, TheFrameRateLabelWaitsForTheDataManager) {
    // The hub exists but no data manager is started. The dashes placed in the label show whether
    // anything was written.
    MakeHub();
    Text* label = GameObject::Create("FPS")->AddComponent<Text>();
    label->text = "--";
    label->gameObject()->AddComponent<FramesPerSecond>();
    world.StepFrames(5, 0.02);
    EXPECT_EQ(label->text, "--");
}

TEST_F(WidgetTest, TheShopButtonPulsesUntilTheShopWasOpenedOnce) {
    // The order matters: the setting written in the second pass stays in the store, so the pass
    // without it has to come first.
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "shop opened before" : "first time");
        if (opened) store.SetInt(EngineDefine::ANIMATE_BTN_SHOP, 1);
        GameObject* object = GameObject::Create("ButtonShop");
        UiImage* image = object->AddComponent<UiImage>();
        auto* pulse = object->AddComponent<AnimateColorImage>();
        pulse->img = image;
        pulse->imgColor = Color(1, 1, 1, 1);
        // The alpha differs from that of the normal colour on purpose, so the check below can tell
        // that only the colour channels fade.
        pulse->imgFadeColor = Color(1, 0, 0, 0.2f);
        pulse->isEnable = true;
        world.Step(0.02);
        // The component turns itself off when the store says that the shop was opened, even though
        // isEnable is set.
        EXPECT_EQ(pulse->enabled(), !opened);
        world.StepFrames(15, 0.02);  // 0.3 s: the first half of the pulse
        if (opened) {
            EXPECT_EQ(image->fadeColor(), Color::White());
        } else {
            // The tolerance is wide because the frame sampled need not fall exactly on the turning
            // point of the pulse.
            EXPECT_NEAR(image->fadeColor().g, 0, 0.1);
            EXPECT_FLOAT_EQ(image->fadeColor().a, 1) << "alpha stays";
        }
        world.StepFrames(17, 0.02);  // and back
        EXPECT_NEAR(image->fadeColor().g, 1, 0.15);

        // The shop clears the flag: the pulse rests.
        pulse->isEnable = false;
        // 40 steps are 0.8 s, longer than a whole pulse of about 0.6 s, so one that is under way
        // has time to finish. The narrow tolerance then asks for real rest.
        world.StepFrames(40, 0.02);
        EXPECT_NEAR(image->fadeColor().g, 1, 0.01);
        GameObject::Destroy(object);
        world.Step(0.02);
    }
}

TEST_F(WidgetTest, DisablingTheShopButtonsPulseAloneRestsItAndEnablingResumesIt) {
    GameObject* object = GameObject::Create("ButtonShop");
    UiImage* image = object->AddComponent<UiImage>();
    auto* pulse = object->AddComponent<AnimateColorImage>();
    pulse->img = image;
    pulse->imgColor = Color(1, 1, 1, 1);
    pulse->imgFadeColor = Color(1, 0, 0, 1);
    pulse->isEnable = true;
    world.Step(0.02);
    pulse->SetEnabled(false);  // the flag stays set
    // Only one step has run before the component was disabled, so the pulse was at most just
    // begun. After 0.8 s the image must be back at its normal colour.
    world.StepFrames(40, 0.02);
    EXPECT_NEAR(image->fadeColor().g, 1, 0.01) << "no pulse while the component is disabled";
    pulse->SetEnabled(true);
    // 0.32 s after enabling, the pulse is near its far end, where green is close to 0. It
    // therefore starts anew from rest.
    world.StepFrames(16, 0.02);
    EXPECT_NEAR(image->fadeColor().g, 0, 0.1) << "pulsing again";
    GameObject::Destroy(object);
    world.Step(0.02);
}

TEST_F(WidgetTest, TheDepthPanelMovesOnlyWhenItsStateChanges) {
    GameObject* object = GameObject::Create("Settings");
    CanvasGroup* group = object->AddComponent<CanvasGroup>();
    auto* panel = object->AddComponent<SettingPanel>();
    world.Step(0.02);
    // Nobody sets myTransform here; the component finds its own transform.
    EXPECT_EQ(panel->myTransform, &object->transform());
    panel->Show();
    EXPECT_FLOAT_EQ(panel->localZ, 1) << "shown at the start: nothing moves";
    panel->Hide();
    EXPECT_FALSE(panel->isEnable);
    // Hiding takes the panel from 1 to -7, a move of 8. Moving again on the second Hide would give
    // -15, so the unchanged -7 below shows that a repeated call does nothing.
    EXPECT_FLOAT_EQ(panel->localZ, -7);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    // Alpha alone would leave an invisible panel that still catches presses, so the raycast flag
    // has to follow it both ways.
    EXPECT_FALSE(group->blocksRaycasts);
    panel->Hide();
    EXPECT_FLOAT_EQ(panel->localZ, -7);
    panel->Show();
    EXPECT_TRUE(panel->isEnable);
    EXPECT_FLOAT_EQ(panel->localZ, 1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->blocksRaycasts);
}

TEST_F(WidgetTest, TimedComponentsHideAndDestroyTheirObjects) {
    GameObject* flash = GameObject::Create("Flash");
    auto* disable = flash->AddComponent<AutoDisableObject>();
    // 0.1 s is five steps of 0.02 s. The checks stand at 0.08 s and 0.12 s and avoid the fifth
    // step, where rounding would decide the result.
    disable->timeActive = 0.1f;
    world.StepFrames(4, 0.02);
    EXPECT_TRUE(flash->activeSelf());
    world.StepFrames(2, 0.02);
    EXPECT_FALSE(flash->activeSelf()) << "shown for a tenth of a second";
    // Each activation shows it for the whole time again.
    flash->SetActive(true);
    // The same counts as before hold only if activation restarts the timer from zero.
    world.StepFrames(4, 0.02);
    EXPECT_TRUE(flash->activeSelf());
    world.StepFrames(2, 0.02);
    EXPECT_FALSE(flash->activeSelf());

    GameObject* spark = GameObject::Create("Spark");
    spark->AddComponent<AutoDestroyObject>()->duration = 0.5f;
    // The raw pointer can't be tested once the object is destroyed; the Ref turns false instead.
    // The checks at 0.4 s and 0.6 s lie on either side of the 0.5 s duration.
    Ref<GameObject> sparkRef = spark;
    world.StepFrames(20, 0.02);
    EXPECT_TRUE(sparkRef);
    world.StepFrames(10, 0.02);
    EXPECT_FALSE(sparkRef);

    GameObject* menu = GameObject::Create("Menu");
    // The toggle sits on an object of its own, so hiding the menu leaves the toggle in place to
    // show it again.
    auto* toggle = GameObject::Create("Toggle")->AddComponent<MenuUp>();
    toggle->ShowHideObject();  // no menu set: nothing
    toggle->MenuObject = menu;
    toggle->ShowHideObject();
    EXPECT_FALSE(menu->activeSelf());
    toggle->ShowHideObject();
    EXPECT_TRUE(menu->activeSelf());
}

TEST_F(WidgetTest, TheAnimationEventAnswersOnlyItsOwnNameAndARaycastBlockerRefusesEveryPoint) {
    auto* events = GameObject::Create("Canvas")->AddComponent<UIAnimationEvent>();
    // The return value tells whether the name was handled.
    EXPECT_TRUE(events->OnAnimationEvent("PanelShopHideEvent"));
    EXPECT_FALSE(events->OnAnimationEvent("PanelShopShowEvent"));
    auto* blocker = GameObject::Create("Item")->AddComponent<IgnoreRaycast>();
    for (Vec2 point : {Vec2{0, 0}, Vec2{100, 50}, Vec2{-1, -1}}) EXPECT_FALSE(blocker->IsRaycastLocationValid(point));
}

TEST_F(WidgetTest, TheLowerMenuSitsInsideTheRightEdgeOfTheView) {
    Camera* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    camera->orthographicSize = 10;
    camera->SetViewport(1600, 900);
    GameObject* menu = GameObject::Create("DownMenu");
    menu->transform().SetLocalPosition({1, -3});
    menu->AddComponent<DownMenuButtonsAutoResize>();
    world.Step(0.02);
    // The orthographic size is half the view's height, so half the width is 10 * 1600 / 900 =
    // 17.78, and 8.5 less gives 9.28. The starting x of 1 is replaced, while y keeps its -3.
    EXPECT_NEAR(menu->transform().localPosition().x, 10 * 16.f / 9 - 8.5f, 1e-4);
    EXPECT_FLOAT_EQ(menu->transform().localPosition().y, -3);
}

TEST_F(WidgetTest, ThePressSoundPlaysOverAnythingThatTakesThePress) {
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
    // The main device is a global pointer, and the one set here belongs to this test. The former
    // device is put back at the end, before the local one is freed.
    AudioDevice* previous = AudioDevice::Main();
    AudioDevice::SetMain(device.get());
    TempFolder folder;
    WriteSineWav(folder / "click.wav", 22050);
    struct Case {
        const char* name;
        int button;  // 0 none, 1 interactable, 2 not interactable
        int slider;
        int image;   // 0 none, 1 raycast target, 2 not a target
        bool sound;
        bool plays;
    };
    // A press sounds when a sound is set and at least one of the three takes it: an interactable
    // button, an interactable slider or an image that is a raycast target. A locked button does
    // not silence a hit image beneath it.
    for (const Case& c : {Case{"interactable button", 1, 0, 0, true, true}, Case{"locked button", 2, 0, 0, true, false},
                          Case{"interactable slider", 0, 1, 0, true, true}, Case{"locked slider", 0, 2, 0, true, false},
                          Case{"image only", 0, 0, 1, true, true}, Case{"image that takes no hits", 0, 0, 2, true, false},
                          Case{"locked button over a hit image", 2, 0, 1, true, true},
                          Case{"no sound", 1, 0, 0, false, false}, Case{"nothing to press", 0, 0, 0, true, false}}) {
        SCOPED_TRACE(c.name);
        GameObject* object = GameObject::Create("Pressed");
        auto* press = object->AddComponent<ButtonSound>();
        auto* source = GameObject::Create("Click")->AddComponent<AudioSource>();
        source->SetClip(device->LoadClipFile(folder / "click.wav"));
        // Without this link the source still has its clip, so the silent case comes from the
        // missing link and not from a missing clip.
        if (c.sound) press->ButtonDownSound = source;
        // Button, slider and image each live on another object, so the component can reach them
        // only through its fields.
        if (c.button) {
            press->Btn = GameObject::Create("B")->AddComponent<Button>();
            press->Btn->SetInteractable(c.button == 1);
        }
        if (c.slider) {
            press->Sld = GameObject::Create("S")->AddComponent<Slider>();
            press->Sld->SetInteractable(c.slider == 1);
        }
        if (c.image) {
            press->Img = GameObject::Create("I")->AddComponent<UiImage>();
            press->Img->raycastTarget = c.image == 1;
        }
        PointerEventData data;
        // The handler is called directly; no raycast decides here whether the press arrives.
        press->OnPointerDown(data);
        EXPECT_EQ(source->isPlaying(), c.plays);
        // Each pass leaves its source behind in the world, so it is stopped before the next one
        // begins.
        source->Stop();
    }
    AudioDevice::SetMain(previous);
}
