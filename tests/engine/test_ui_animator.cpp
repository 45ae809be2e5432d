/*
 * Runs an Animator with two layers on a UI canvas and checks what reaches the panel, the canvas
 * group and the event receiver. PanelRig builds the setup: parameters set by a test choose the
 * transitions, a later world step plays the new state's tracks, and the state's events go to
 * handlers by name. Nothing moves until the world is stepped, so each test sets parameters first,
 * steps, then reads. The last test covers the tweens by themselves, on scaled and on unscaled
 * time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixtures.h"
#include "engine/Log.h"
#include "engine/ui/AnimationEventReceiver.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Tween.h"

namespace {

// Takes the shop panel's hide event, as the game's animation-event component does.
class PanelEvents : public Component, public IAnimationEventReceiver {
public:
    // Returns true only for the one name it handles. Any other name gets false and leaves the
    // count alone, which lets an event go unheard in the logging test.
    bool OnAnimationEvent(std::string_view name) override {
        if (name != "PanelShopHideEvent") return false;
        ++hidden;
        return true;
    }
    int hidden = 0;
};

// A display canvas with an animator: the shop panel slides down out of view when "isPanelShop"
// goes off and back when it comes on; "Press_Back" fades the menu from any state.
struct PanelRig {
    // The animator and the receiver share the canvas's object, while the tracks name the objects
    // they move, "Panel_Shop" and "Menu". The names in the tracks must therefore match those given
    // to ui.Rect here. The shop layer is added first and so has index 0, the menu layer index 1;
    // the tests read the states by these numbers.
    explicit PanelRig(UiWorld& ui) {
        panel = ui.Rect("Panel_Shop", {0, 0}, {400, 300});
        menu = ui.Rect("Menu", {0, 0}, {100, 100});
        group = menu->gameObject()->AddComponent<CanvasGroup>();
        animator = ui.canvas->gameObject()->AddComponent<Animator>();
        receiver = ui.canvas->gameObject()->AddComponent<PanelEvents>();
        animator->AddBool("isPanelShop", true);
        animator->AddTrigger("Press_Back");
        Animator::Layer& shop = animator->AddLayer("Shop");
        animator->AddState(shop, {"Shown", {AnimationTrack::Position("Panel_Shop", {0, 0}, 0.25f)}, {}, false, 1});
        // An event time of -1 stands for the end of the state: the handler is not called while the
        // panel is part way, and once when the 0.25 s are over.
        animator->AddState(shop, {"Hidden",
                                  {AnimationTrack::Position("Panel_Shop", {0, -400}, 0.25f)},
                                  {{-1, "PanelShopHideEvent"}},
                                  false,
                                  1});
        // The two transitions test the same parameter in opposite senses, so for either value just
        // one of the two states is at rest.
        animator->AddTransition(shop, {"Shown", "Hidden", {{AnimatorCondition::Mode::IfNot, "isPanelShop"}}});
        animator->AddTransition(shop, {"Hidden", "Shown", {{AnimatorCondition::Mode::If, "isPanelShop"}}});
        Animator::Layer& menuLayer = animator->AddLayer("Menu");
        animator->AddState(menuLayer, {"Idle", {}, {}, false, 1});
        // The fade is given its start, 1, as well as its end, 0, so it runs over the full range
        // whatever alpha the group had.
        animator->AddState(menuLayer, {"Back", {AnimationTrack::Fade("Menu", 0, 0.5f).From(1)}, {}, false, 1});
        // An empty source name makes this a transition from any state.
        animator->AddTransition(menuLayer, {"", "Back", {{AnimatorCondition::Mode::Trigger, "Press_Back"}}});
    }
    RectTransform* panel;
    RectTransform* menu;
    CanvasGroup* group;
    Animator* animator;
    PanelEvents* receiver;
};

}  // namespace

TEST(UiAnimator, ABooleanPlaysTheStateAndItsEndEventCallsTheNamedHandler) {
    UiWorld ui;
    PanelRig rig(ui);
    ui.world.StepFrames(2);
    EXPECT_EQ(rig.animator->currentStateName(0), "Shown");
    EXPECT_TRUE(rig.animator->GetBool("isPanelShop"));

    rig.animator->SetBool("isPanelShop", false);
    // A single frame is 1/60 s, a fifteenth of the state's 0.25 s, so the panel has left 0 but is
    // still short of -400.
    ui.world.Step(1.0 / 60);
    EXPECT_EQ(rig.animator->currentStateName(0), "Hidden");
    float partWay = rig.panel->anchoredPosition.y;
    EXPECT_LT(partWay, 0);
    EXPECT_GT(partWay, -400);
    EXPECT_EQ(rig.receiver->hidden, 0);
    ui.world.StepFrames(20);  // past the 0.25 s of the state
    EXPECT_FLOAT_EQ(rig.panel->anchoredPosition.y, -400);
    EXPECT_EQ(rig.receiver->hidden, 1);
    ui.world.StepFrames(20);
    EXPECT_EQ(rig.receiver->hidden, 1);  // once per playing

    // Back again, from where it is.
    rig.animator->SetBool("isPanelShop", true);
    ui.world.StepFrames(20);
    EXPECT_EQ(rig.animator->currentStateName(0), "Shown");
    EXPECT_FLOAT_EQ(rig.panel->anchoredPosition.y, 0);
}

TEST(UiAnimator, ATriggerPlaysItsStateOnceAndIsUsedUp) {
    UiWorld ui;
    PanelRig rig(ui);
    ui.world.Step(1.0 / 60);
    EXPECT_EQ(rig.animator->currentStateName(1), "Idle");
    rig.animator->SetTrigger("Press_Back");
    ui.world.Step(1.0 / 60);
    EXPECT_EQ(rig.animator->currentStateName(1), "Back");
    // A trigger can be read as a boolean: it is true from SetTrigger until a transition takes it,
    // here in the step above.
    EXPECT_FALSE(rig.animator->GetBool("Press_Back"));
    EXPECT_LT(rig.group->alpha, 1);
    ui.world.StepFrames(40);
    EXPECT_FLOAT_EQ(rig.group->alpha, 0);
    // The state does not repeat, yet its time runs on past 1; the layer stays in "Back" because no
    // transition leads out of it.
    EXPECT_GT(rig.animator->normalizedTime(1), 1);
    // The shop layer did not move meanwhile.
    EXPECT_EQ(rig.animator->currentStateName(0), "Shown");
}

TEST(UiAnimator, ADisabledAnimatorKeepsItsParametersAndPlaysNothing) {
    UiWorld ui;
    PanelRig rig(ui);
    ui.world.Step(1.0 / 60);
    rig.animator->SetEnabled(false);
    // The value is stored although the animator is off. The transition it calls for is taken only
    // after the animator is enabled again.
    rig.animator->SetBool("isPanelShop", false);
    ui.world.StepFrames(30);
    EXPECT_EQ(rig.animator->currentStateName(0), "Shown");
    EXPECT_FLOAT_EQ(rig.panel->anchoredPosition.y, 0);
    EXPECT_FALSE(rig.animator->GetBool("isPanelShop"));
    rig.animator->SetEnabled(true);
    // Panels move in real time, also while the game is paused.
    ui.world.time().timeScale = 0;
    ui.world.StepFrames(30);
    EXPECT_EQ(rig.animator->currentStateName(0), "Hidden");
    EXPECT_FLOAT_EQ(rig.panel->anchoredPosition.y, -400);
}

TEST(UiAnimator, UnknownNamesAndUnheardEventsAreLoggedOnce) {
    UiWorld ui;
    PanelRig rig(ui);
    // Quiet mode does not stop the counting, so the warnings can still be checked by number.
    Log::SetQuiet(true);
    int warnings = Log::WarningCount();
    rig.animator->SetBool("isPanelNothing", true);
    rig.animator->SetBool("isPanelNothing", false);
    // Two calls with the same unknown name add one warning, not two.
    EXPECT_EQ(Log::WarningCount(), warnings + 1);
    EXPECT_FALSE(rig.animator->GetBool("isPanelNothing"));

    bool called = false;
    rig.animator->SetEventHandler("PanelShopHideEvent", [&] { called = true; });
    Animator::Layer* shop = rig.animator->GetLayer("Shop");
    ASSERT_NE(shop, nullptr);
    // Index 1 is "Hidden", the second state PanelRig adds to this layer. The event at 0.1 s falls
    // within its 0.25 s, and no handler takes that name.
    shop->states[1].events.push_back({0.1f, "NobodyListens"});
    rig.animator->SetBool("isPanelShop", false);
    // The count is read afresh, so that the one more expected below comes from the unheard event
    // and not from the unknown parameter above.
    warnings = Log::WarningCount();
    ui.world.StepFrames(30);
    Log::SetQuiet(false);
    EXPECT_TRUE(called);
    // The handler set by name and the receiver component both get the event; neither takes it from
    // the other.
    EXPECT_EQ(rig.receiver->hidden, 1);
    EXPECT_EQ(Log::WarningCount(), warnings + 1);
}

TEST(UiTween, TweensReachTheirTargetOnTheirClock) {
    UiWorld ui;
    RectTransform* rt = ui.Rect("Button", {0, 0}, {100, 100});
    UiImage* image = rt->gameObject()->AddComponent<UiImage>();
    auto* owner = ui.canvas->gameObject()->AddComponent<Animator>();  // any component can own a routine
    ui.world.time().timeScale = 0;
    // With the time scale at 0, this unscaled tween runs to its end while the scaled one on the
    // next line waits at its start.
    owner->StartRoutine(Tween::LocalScale(rt->gameObject(), {0.975f, 0.975f}, 0.1f, Ease::Linear, TweenTime::Unscaled));
    owner->StartRoutine(Tween::AnchoredPosition(rt, {100, 0}, 0.5f, Ease::OutQuad, TweenTime::Scaled));
    ui.world.StepFrames(3);
    Vec2 s = rt->transform().localScale();
    EXPECT_LT(s.x, 1);
    EXPECT_GT(s.x, 0.975f);
    ui.world.StepFrames(10);
    EXPECT_FLOAT_EQ(rt->transform().localScale().x, 0.975f);
    EXPECT_EQ(rt->anchoredPosition, Vec2(0, 0));  // game time stands still
    ui.world.time().timeScale = 1;
    ui.world.StepFrames(40);
    EXPECT_EQ(rt->anchoredPosition, Vec2(100, 0));

    // A tween of a destroyed object just ends.
    auto handle = owner->StartRoutine(Tween::GraphicColor(image, Color::Red(), 1));
    // The target goes while the tween, lasting 1 s, has barely begun. The routine belongs to
    // another object, so it must notice the loss itself and finish.
    GameObject::Destroy(rt->gameObject());
    ui.world.StepFrames(2);
    EXPECT_FALSE(handle.IsRunning());

    // At one half, InQuad gives 0.5 x 0.5 = 0.25 and OutQuad 1 - 0.5 x 0.5 = 0.75.
    EXPECT_FLOAT_EQ(Tween::Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Tween::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    // The input is held to 1 before the curve is applied; the plain formula t x t x (3 - 2t) would
    // give -4 at 2.
    EXPECT_FLOAT_EQ(Tween::Evaluate(Ease::SmoothStep, 2), 1);
}
