/*
 * Drives buttons, toggles, sliders and scroll views through simulated pointer input and checks
 * their values, colours, layout and callbacks. UiWorld supplies the canvas and the pointer calls,
 * and UiWorld::Screen turns canvas coordinates, with 0, 0 in the middle, into screen points. A
 * control answers a press, move or release within the call itself, so many checks need no frame in
 * between. Fades, springs, glides and the group's first choice happen over time and need the world
 * to be stepped first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixtures.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

// The listeners set up by MakeToggles keep a reference to this struct and write into changes, so
// it must stay in place for as long as a toggle can still change. The index in toggles is the
// number that appears in changes.
struct Toggles {
    ToggleGroup* group;
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
};

// Three toggles side by side in a group, recording every value change as "<index>:on|off".
void MakeToggles(UiWorld& ui, bool allowSwitchOff, Toggles& t) {
    t.group = ui.Rect("Group", {0, 0}, {600, 100})->gameObject()->AddComponent<ToggleGroup>();
    t.group->allowSwitchOff = allowSwitchOff;
    for (int i = 0; i < 3; ++i) {
        // The centres come out at x = -200, 0 and 200 for i = 0, 1 and 2; the tests click at these
        // places.
        UiImage* back = ui.Image("Toggle" + std::to_string(i), {-200.f + 200 * i, 0}, {100, 100},
                                 &t.group->transform());
        auto* toggle = back->gameObject()->AddComponent<Toggle>();
        toggle->graphic = ui.Image("Checkmark", {0, 0}, {60, 60}, &back->transform());
        toggle->SetGroup(t.group);
        // The index is captured by value, since i is gone once the loop ends, while t is captured
        // by reference so that all toggles write to one list.
        toggle->onValueChanged.AddListener(
            [&t, i](bool on) { t.changes.push_back(std::to_string(i) + (on ? ":on" : ":off")); });
        t.toggles.push_back(toggle);
    }
}

std::vector<bool> States(const Toggles& t) {
    std::vector<bool> out;
    for (Toggle* toggle : t.toggles) out.push_back(toggle->isOn());
    return out;
}

}  // namespace

TEST(UiButton, ClicksCallTheHandlersOnlyWhileInteractable) {
    UiWorld ui;
    auto* button = ui.Image("Button", {0, 0}, {200, 80})->gameObject()->AddComponent<Button>();
    std::vector<std::string> calls;
    button->onClick.AddListener([&] { calls.push_back("first"); });
    // AddListener returns a number that names the listener, and RemoveListener below needs it to
    // drop this one and keep the other.
    int second = button->onClick.AddListener([&] { calls.push_back("second"); });
    Vec2 p = UiWorld::Screen({0, 0});
    ui.Click(p, 0);
    // Handlers run in the order in which they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    button->onClick.RemoveListener(second);
    button->SetInteractable(false);
    ui.Click(p, 0);
    EXPECT_EQ(calls.size(), 2u);
    button->SetInteractable(true);
    // The button's own flag is on again here, so only the group on its object can hold the next
    // click back.
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    ui.Click(p, 0);
    EXPECT_EQ(calls.size(), 2u);
    group->interactable = true;
    ui.Click(p, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
}

// A group above holds its buttons back for as long as it is there, whatever else its object
// gains or loses.
TEST(UiButton, AGroupAboveHoldsItsButtonsBackUntilItGoes) {
    UiWorld ui;
    RectTransform* panel = ui.Rect("Panel", {0, 0}, {400, 400});
    UiImage* backdrop = panel->gameObject()->AddComponent<UiImage>();
    // The backdrop takes no pointer hits, so it cannot be what keeps clicks from the button.
    backdrop->raycastTarget = false;
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    auto* button = ui.Image("Button", {0, 0}, {200, 80}, &panel->transform())->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    const Vec2 p = UiWorld::Screen({0, 0});

    ui.Click(p, 0);
    EXPECT_FALSE(button->IsInteractable());
    // Removing another component from the group's object must leave the group in force: the click
    // after this still counts for nothing.
    ui.world.Destroy(backdrop);
    ui.world.StepFrames(1);
    ui.Click(p, 0);
    EXPECT_EQ(clicks, 0);

    ui.world.Destroy(group);
    // A frame passes so that the removal is done before the click that should now get through.
    ui.world.StepFrames(1);
    ui.Click(p, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->IsInteractable());
}

TEST(UiButton, TheTargetGraphicShowsTheState) {
    UiWorld ui;
    UiImage* image = ui.Image("Button", {0, 0}, {200, 80});
    auto* button = image->gameObject()->AddComponent<Button>();
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.disabledColor = {1, 1, 1, 0.25f};
    // Without a fade the tint is complete as soon as the state changes, so the colours can be read
    // with no frame run.
    button->colors.fadeDuration = 0;
    EXPECT_EQ(image->fadeColor(), Color::White());
    ui.Down(UiWorld::Screen({0, 0}), 0);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(image->drawColor(), Color(0.5f, 0.5f, 0.5f, 1));
    ui.Up(UiWorld::Screen({0, 0}), 0);
    button->SetInteractable(false);
    EXPECT_EQ(image->drawColor(), Color(1, 1, 1, 0.25f));

    // With a fade, the tint takes its time in real seconds, also while the game is paused.
    button->colors.fadeDuration = 0.1f;
    ui.world.time().timeScale = 0;
    button->SetInteractable(true);
    // The tint starts from the disabled alpha of 0.25 and has not yet reached 1, as no frame has
    // passed since the change.
    EXPECT_LT(image->drawColor().a, 1.f);
    // Twelve frames outlast the 0.1 s fade, although the time scale is 0.
    ui.world.StepFrames(12);
    EXPECT_EQ(image->drawColor(), Color::White());
}

TEST(UiButton, ADragThatStartsOnAButtonInsideAScrollViewScrollsInsteadOfClicking) {
    UiWorld ui;
    auto* view = ui.Image("View", {0, 0}, {400, 200})->gameObject()->AddComponent<ScrollRect>();
    view->gameObject()->AddComponent<Mask>();
    // The content hangs by its left edge and is 1200 wide in a view of 400, so it can scroll 800
    // units to the left. The drag of 60 stays well inside that, and no limit affects the result.
    RectTransform* content = ui.Rect("Content", {0, 0}, {1200, 200}, &view->transform(), {0, 0.5f}, {0, 0.5f});
    view->content = content;
    view->vertical = false;
    // The item's centre is 100 units from the content's left edge, at x = -200 + 100 = -100 on the
    // canvas.
    RectTransform* item = ui.Rect("Item", {100, 0}, {100, 100}, &content->transform(), {0, 0.5f});
    item->gameObject()->AddComponent<UiImage>();
    auto* button = item->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The content's left edge is at the view's: x -200 in canvas units.
    Vec2 onButton = UiWorld::Screen({-100, 0});
    ui.Down(onButton, 0);
    // The pointer moves 60 to the left in one go, which turns the press into a drag; the release
    // then gives no click, even though it began on the button.
    ui.Move(onButton + Vec2{-60, 0}, 0);
    ui.Up(onButton + Vec2{-60, 0}, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition.x, -60, 1e-3f);
    // The button has moved with the content, from -100 to -160. A plain click there works, so the
    // drag has not left the button stuck.
    ui.Click(UiWorld::Screen({-160, 0}), 0);
    EXPECT_EQ(clicks, 1);
}

TEST(UiToggle, AGroupKeepsOneOnAndTellsEveryChange) {
    UiWorld ui;
    Toggles t;
    MakeToggles(ui, false, t);
    ui.world.Step(1.0 / 60);  // the group's first frame switches the first one on
    EXPECT_EQ(States(t), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(t.changes, (std::vector<std::string>{"0:on"}));

    t.changes.clear();
    ui.Click(UiWorld::Screen({200, 0}), 0);  // the third
    EXPECT_EQ(States(t), (std::vector<bool>{false, false, true}));
    // The toggle that gives way is reported before the one that was chosen.
    EXPECT_EQ(t.changes, (std::vector<std::string>{"0:off", "2:on"}));

    // Clicking the one that is on leaves it on: the group allows no empty choice.
    t.changes.clear();
    // Only the states are checked after this click, not whether a handler was called.
    ui.Click(UiWorld::Screen({200, 0}), 0);
    EXPECT_EQ(States(t), (std::vector<bool>{false, false, true}));

    // Setting a value by code runs the handlers as a click would.
    t.changes.clear();
    t.toggles[1]->SetIsOn(true);
    EXPECT_EQ(States(t), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(t.changes, (std::vector<std::string>{"2:off", "1:on"}));

    // Without notifying, nobody hears of it, but the group still holds.
    t.changes.clear();
    t.toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(t), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(t.changes.empty());
    // The silent change is also known to the group, which now names the first toggle as the active
    // one.
    EXPECT_EQ(t.group->GetFirstActiveToggle(), t.toggles[0]);
}

TEST(UiToggle, AGroupThatAllowsSwitchOffMayHaveNoneOn) {
    UiWorld ui;
    Toggles t;
    MakeToggles(ui, true, t);
    ui.world.Step(1.0 / 60);
    // When none needs to be on, the group's first frame chooses nothing, unlike in the test above.
    EXPECT_EQ(States(t), (std::vector<bool>{false, false, false}));
    ui.Click(UiWorld::Screen({0, 0}), 0);
    EXPECT_EQ(States(t), (std::vector<bool>{false, true, false}));
    // The second click on the same toggle switches it off, which this group permits.
    ui.Click(UiWorld::Screen({0, 0}), 0);
    EXPECT_EQ(States(t), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(t.changes, (std::vector<std::string>{"1:on", "1:off"}));
    EXPECT_FALSE(t.group->AnyTogglesOn());

    t.toggles[2]->SetIsOn(true);
    t.group->SetAllTogglesOff();
    EXPECT_EQ(States(t), (std::vector<bool>{false, false, false}));
}

TEST(UiToggle, ALoneToggleFlipsAndShowsItsCheckmark) {
    UiWorld ui;
    UiImage* back = ui.Image("CheckBox_FPS", {0, 0}, {50, 50});
    auto* toggle = back->gameObject()->AddComponent<Toggle>();
    UiImage* mark = ui.Image("Checkmark", {0, 0}, {40, 40}, &back->transform());
    toggle->graphic = mark;
    // With no transition the checkmark's alpha is final right after the click, so it can be read
    // without running a frame.
    toggle->toggleTransition = Toggle::ToggleTransition::None;
    std::vector<bool> values;
    toggle->onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    toggle->SetIsOn(false);  // no change, no call
    ui.Click(UiWorld::Screen({0, 0}), 0);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FLOAT_EQ(mark->drawColor().a, 1);
    ui.Click(UiWorld::Screen({0, 0}), 0);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FLOAT_EQ(mark->drawColor().a, 0);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

TEST(UiSlider, ValuesAreClampedAndRoundedToWholeNumbers) {
    UiWorld ui;
    auto* slider = ui.Rect("SliderSpeed", {0, 0}, {200, 20})->gameObject()->AddComponent<Slider>();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // The range becomes 1 to 5 before any case runs, and the expected values below depend on it.
    slider->SetMinValue(1);
    slider->SetMaxValue(5);
    struct Case {
        bool whole;
        float input;
        float expected;
    };
    // Values outside the range go to its nearer end: 7 gives 5 and -3 gives 1. Whole numbers round
    // halves to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Rounding never leaves the
    // range: 0.2 gives 1, not 0.
    const Case cases[] = {
        {false, 2.3f, 2.3f}, {false, 7, 5},   {false, -3, 1},  {true, 2.3f, 2}, {true, 2.5f, 2},
        {true, 3.5f, 4},     {true, 4.75f, 5}, {true, 99, 5},  {true, 0.2f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + (c.whole ? " whole" : ""));
        // The mode is set before the value, since it decides how the value is rounded.
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.input);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
    }
    // Setting the value it has says nothing.
    heard.clear();
    // The last case left the slider at 1, so this call changes nothing and no handler runs.
    slider->SetValue(1);
    EXPECT_TRUE(heard.empty());
    slider->SetValue(3);
    EXPECT_EQ(heard, (std::vector<float>{3}));
    // The value 3 lies (3 - 1) / (5 - 1) = 0.5 along the range.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
    // A narrower range pulls the value in.
    slider->SetMaxValue(2);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    // The change caused by the new maximum is reported like any other: 3 first, then 2.
    EXPECT_EQ(heard, (std::vector<float>{3, 2}));
}

TEST(UiSlider, APressAndADragSetTheValueAlongTheTrack) {
    UiWorld ui;
    RectTransform* track = ui.Rect("SliderSound", {0, 0}, {200, 20});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    ui.Image("Background", {0, 0}, {200, 20}, &track->transform())->rectTransform().Stretch();
    RectTransform* fillArea = ui.Rect("Fill Area", {0, 0}, {0, 0}, &track->transform());
    fillArea->Stretch();
    UiImage* fill = ui.Image("Fill", {0, 0}, {0, 0}, &fillArea->transform());
    // The slider shows its value by moving the fill's right anchor: at 0.5 the fill ends half way
    // across its parent. The fill's own size is 0, so its width comes from the anchors alone.
    slider->fillRect = &fill->rectTransform();
    slider->SetValue(0.5f);
    ui.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(fill->rectTransform().anchorMax.x, 0.5f);

    // The track runs from -100 to 100, so x = -50 lies 50 / 200 = 0.25 along it.
    ui.Down(UiWorld::Screen({-50, 0}), 0);  // a quarter along
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    ui.Move(UiWorld::Screen({-49, 0}), 0);  // drags at once: a slider needs no threshold
    // One unit further is 51 / 200 = 0.255.
    EXPECT_NEAR(slider->value(), 0.255f, 1e-4f);
    // The pointer is far off the track, but the drag still belongs to the slider and its value
    // stops at 1.
    ui.Move(UiWorld::Screen({500, 0}), 0);  // past the end
    EXPECT_FLOAT_EQ(slider->value(), 1);
    ui.Up(UiWorld::Screen({500, 0}), 0);
    ui.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(fill->rectTransform().anchorMax.x, 1);
    EXPECT_NEAR(fill->rectTransform().ScreenRect().width, 200, 1e-3f);
}

TEST(UiScrollRect, ContentIsClampedAndItsPositionNormalized) {
    UiWorld ui;
    // A viewport of 400 x 300 over a column of content 1000 units high, anchored to the top.
    auto* view = ui.Image("Scroll View", {0, 0}, {400, 300})->gameObject()->AddComponent<ScrollRect>();
    view->gameObject()->AddComponent<Mask>();
    view->horizontal = false;
    view->movementType = ScrollRect::MovementType::Clamped;
    // The content is anchored at its top edge, so y = 0 shows the top and a larger y moves the
    // content up to show what lies lower.
    RectTransform* content = ui.Rect("Content", {0, 0}, {400, 1000}, &view->transform(), {0.5f, 1}, {0.5f, 1});
    view->content = content;
    ui.canvas->UpdateLayout();
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1, 1e-4f);  // at the top

    struct Case {
        float normalized;
        float contentY;  // the content's anchored position that shows it
    };
    // The content can travel 1000 - 300 = 700 units, and a normalized position of 1 is the top, so
    // y = (1 - n) x 700. For n = 0.25 this gives 525.
    const Case cases[] = {{0, 700}, {0.5f, 350}, {1, 0}, {0.25f, 525}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normalized);
        view->SetVerticalNormalizedPosition(c.normalized);
        EXPECT_NEAR(content->anchoredPosition.y, c.contentY, 1e-3f);
        EXPECT_NEAR(view->verticalNormalizedPosition(), c.normalized, 1e-4f);
    }

    // Dragging up past the end stops at the bottom of the content.
    view->SetVerticalNormalizedPosition(1);
    Vec2 start = UiWorld::Screen({0, 0});
    ui.Down(start, 0);
    // Screen y grows downwards, so a negative step drags up. A short move comes first, then one
    // far beyond the 700 units there are to scroll.
    ui.Move(start + Vec2{0, -20}, 0);
    ui.Move(start + Vec2{0, -2000}, 0);
    ui.Up(start + Vec2{0, -2000}, 0);
    EXPECT_NEAR(content->anchoredPosition.y, 700, 1e-3f);
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST(UiScrollRect, AnElasticContentSpringsBackAndTheScrollbarFollows) {
    UiWorld ui;
    auto* view = ui.Image("Scroll View", {0, 0}, {400, 300})->gameObject()->AddComponent<ScrollRect>();
    view->horizontal = false;
    RectTransform* content = ui.Rect("Content", {0, 0}, {400, 1000}, &view->transform(), {0.5f, 1}, {0.5f, 1});
    view->content = content;
    RectTransform* barRect = ui.Rect("Scrollbar", {210, 0}, {20, 300}, &view->transform());
    auto* bar = barRect->gameObject()->AddComponent<Scrollbar>();
    bar->direction = Scrollbar::Direction::BottomToTop;
    bar->handleRect = ui.Rect("Handle", {0, 0}, {0, 0}, &barRect->transform());
    view->verticalScrollbar = bar;
    ui.world.StepFrames(2);
    // The handle's size is the share of the content in view, 300 / 1000 = 0.3. It is the scroll
    // view that sets it on the bar, in the frames run just before.
    EXPECT_NEAR(bar->size(), 0.3f, 1e-4f);
    EXPECT_NEAR(bar->value(), 1, 1e-4f);

    // Pulled 100 units down past the top, it follows only part of the way, then springs back.
    Vec2 start = UiWorld::Screen({0, 0});
    ui.Down(start, 0);
    // Here the step is positive, down the screen, which pulls the content below its top position
    // and makes its y negative.
    ui.Move(start + Vec2{0, 20}, 0);
    ui.Move(start + Vec2{0, 100}, 0);
    EXPECT_LT(content->anchoredPosition.y, 0);
    EXPECT_GT(content->anchoredPosition.y, -100);
    ui.Up(start + Vec2{0, 100}, 0);
    // The spring works only while frames run, and it is allowed to be still up to 0.5 units from
    // rest.
    ui.world.StepFrames(90);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);

    // Moving the bar scrolls the content.
    bar->SetValue(0);
    // The content has already moved with no frame run in between: 0 on the bar is the bottom, 700
    // units up.
    EXPECT_NEAR(content->anchoredPosition.y, 700, 1e-3f);
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST(UiScrollRect, AFlickGlidesOnAndSlowsDown) {
    UiWorld ui;
    auto* view = ui.Image("Scroll View", {0, 0}, {400, 300})->gameObject()->AddComponent<ScrollRect>();
    view->vertical = false;
    // There are 4000 - 400 = 3600 units to glide through, far more than a flick at 1000 units a
    // second covers in this test, so the end of the content does not slow it.
    RectTransform* content = ui.Rect("Content", {0, 0}, {4000, 300}, &view->transform(), {0, 0.5f}, {0, 0.5f});
    view->content = content;
    view->SetVelocity({-1000, 0});
    ui.world.Step(1.0 / 60);
    float afterOne = content->anchoredPosition.x;
    EXPECT_LT(afterOne, 0);
    ui.world.StepFrames(30);
    float speed = view->velocity().x;
    EXPECT_LT(speed, 0);
    // After about half a second the speed left is 0.135 to the power 0.5, about 0.37 of the start
    // or some -370 units a second. That is slower than the bound of -500, while the check above
    // makes sure that it has not stopped.
    EXPECT_GT(speed, -1000 * 0.5f);  // 0.135 of the speed kept per second
    EXPECT_LT(content->anchoredPosition.x, afterOne);
}
