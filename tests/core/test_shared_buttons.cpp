// The shared buttons: the three looks of ButtonData as sequences of calls, and the press
// components that act on pointer down only for an interactable button.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ButtonClick.h"
#include "core/ButtonClickParam.h"
#include "core/ButtonData.h"
#include "core/ButtonScaleEffect.h"
#include "core/ButtonSendMessage.h"
#include "core/IStrikeBase.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

// The four look colours all differ, so a label given the other label's colour, or the colour of
// the opposite look, fails the comparison.
constexpr Color kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kRed{1, 0, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};
// Neither of these is a colour of any look: kInitial shows that a label was never coloured,
// kTampered that a later call left a change made by hand in place.
constexpr Color kInitial{0.25f, 0.25f, 0.25f, 1}, kTampered{0, 0, 0, 1};

// The steps a sequence is made of. All but Tamper stand for one call on ButtonData; Tamper changes
// the components behind its back.
enum Op { Enable, Disable, DisableCoins, Lock, EnableImage, DisableImage, Tamper };

const char* OpName(Op op) {
    switch (op) {
        case Enable: return "Enable";
        case Disable: return "Disable";
        case DisableCoins: return "DisableCoins";
        case Lock: return "Lock";
        case EnableImage: return "EnableImage";
        case DisableImage: return "DisableImage";
        case Tamper: return "Tamper";
    }
    // Reached only for a value outside the enumerators, since each of them returns from the
    // switch.
    return "?";
}

// What a look leaves on the button: which full look counts as applied, the lock flag, the shadow,
// each label's visibility and colour, both sprites, the button's and the event trigger's state.
struct Look {
    char flag;  // 'E', 'D', 'L' or '-' for none
    bool isLock;
    bool shadow;
    bool labelsShown;
    Color label1, label2;
    const char* img;
    const char* imgButton;
    bool interactable;
    bool trigger;
};

// One button with its parts, rebuilt by Build. The pointers are null until Build has run and refer
// to components of the objects under root, so they must not be used once root is destroyed. The
// scope is declared after the world, so it is set up on a finished world and torn down before it.
struct ButtonFixture : ::testing::Test {
    World world;
    WorldScope scope{world};
    GameObject* root = nullptr;
    ButtonData* data = nullptr;
    Text* label1 = nullptr;
    Text* label2 = nullptr;
    Shadow* shadow = nullptr;
    UiImage* img = nullptr;
    UiImage* imgButton = nullptr;
    Button* button = nullptr;
    EventTrigger* trigger = nullptr;

    // Gives each part a starting value that no look uses ("start", "startButton", kInitial), so a
    // test can tell a part that was left alone from one that was set. Without the lock sprite,
    // imageLock is empty.
    void Build(bool withLockSprite = true) {
        root = GameObject::Create("TowerButton");
        img = root->AddComponent<UiImage>();
        img->sprite = "start";
        button = root->AddComponent<Button>();
        trigger = root->AddComponent<EventTrigger>();
        // The second image sits on a child object, which keeps it a separate component from the
        // root's own image.
        imgButton = GameObject::Create("Frame", &root->transform())->AddComponent<UiImage>();
        imgButton->sprite = "startButton";
        label1 = GameObject::Create("Label1", &root->transform())->AddComponent<Text>();
        label2 = GameObject::Create("Label2", &root->transform())->AddComponent<Text>();
        label1->color = label2->color = kInitial;
        shadow = label1->gameObject()->AddComponent<Shadow>();
        data = root->AddComponent<ButtonData>();
        data->Label1 = label1;
        data->Label2 = label2;
        data->ShadowEffect = shadow;
        data->Label1ColorEnable = kGreen;
        data->Label2ColorEnable = kBlue;
        data->Label1ColorDisable = kRed;
        data->Label2ColorDisable = kGrey;
        data->imageEnable = "on";
        data->imageDisable = "off";
        data->imageLock = withLockSprite ? "lock" : "";
        data->imageButtonEnable = "btnOn";
        data->imageButtonDisable = "btnOff";
        data->img = img;
        data->imgButton = imgButton;
        data->btn = button;
        world.Step(0.02);  // its first frame takes the event trigger
    }

    // Runs one step of a sequence. Tamper touches only the main sprite and the first label's
    // colour, so in the expected looks the second label and the frame sprite keep what the last
    // real call gave them.
    void Apply(Op op) {
        switch (op) {
            case Enable: data->EnableButton(); break;
            case Disable: data->DisableButton(); break;
            case DisableCoins: data->DisableButtonCoins(); break;
            case Lock: data->LockButton(); break;
            case EnableImage: data->EnableImageButton(); break;
            case DisableImage: data->DisableImageButton(); break;
            case Tamper:
                // Changes made by hand that a repeated look must leave alone.
                img->sprite = "tampered";
                label1->color = kTampered;
                break;
        }
    }

    // Compares the whole visible state, not only what the last call should have changed, so a side
    // effect on any of these parts is caught too.
    void ExpectLook(const Look& look) {
        char flag = data->IsEnableLook() ? 'E' : data->IsDisableLook() ? 'D' : data->IsLockLook() ? 'L' : '-';
        // The chain above stops at the first true answer and would hide a second one. If the
        // enable and lock looks both answered true, flag would be 'E' while the sum is 2 instead
        // of 1, and this line fails.
        EXPECT_EQ(int(data->IsEnableLook()) + int(data->IsDisableLook()) + int(data->IsLockLook()), flag == '-' ? 0 : 1);
        EXPECT_EQ(flag, look.flag);
        EXPECT_EQ(data->isLock, look.isLock);
        EXPECT_EQ(shadow->enabled(), look.shadow);
        EXPECT_EQ(label1->gameObject()->activeSelf(), look.labelsShown);
        EXPECT_EQ(label2->gameObject()->activeSelf(), look.labelsShown);
        EXPECT_EQ(label1->color, look.label1);
        EXPECT_EQ(label2->color, look.label2);
        EXPECT_EQ(img->sprite, look.img);
        EXPECT_EQ(imgButton->sprite, look.imgButton);
        EXPECT_EQ(button->interactable(), look.interactable);
        EXPECT_EQ(trigger->enabled(), look.trigger);
    }
};

const Look kEnabled{'E', false, true, true, kGreen, kBlue, "on", "btnOn", true, true};
const Look kDisabled{'D', false, false, true, kRed, kGrey, "off", "btnOff", false, false};
// Locking hides the labels but does not recolour them, and it does not touch the frame sprite.
// This constant therefore holds only for a button locked straight after Build; after another look
// the colours and the frame sprite would be that look's.
const Look kLocked{'L', true, false, false, kInitial, kInitial, "lock", "startButton", false, false};

}  // namespace

TEST_F(ButtonFixture, EachSequenceOfLooksEndsInItsLook) {
    struct Case {
        std::vector<Op> ops;
        Look look;
    };
    // A second Lock in a row must do nothing, so the tampered sprite and colour survive it.
    Look lockedTampered = kLocked;
    lockedTampered.img = "tampered";
    lockedTampered.label1 = kTampered;
    Look enabledTampered = kEnabled;
    enabledTampered.img = "tampered";
    enabledTampered.label1 = kTampered;
    // The coins variant equals the disabled look except that the labels keep their colours. It
    // also counts as the disabled look, so a Disable after it is a repeat and does not colour them
    // either.
    Look coins = kDisabled;
    coins.label1 = coins.label2 = kInitial;
    // The image calls change sprites, label colours, label visibility and shadow, but not which
    // look counts as applied. After Lock and EnableImage the button looks enabled, yet it still
    // has flag 'L', isLock true, and neither interacts nor triggers.
    Look lockedThenImageEnabled{'L', true, true, true, kGreen, kBlue, "on", "btnOn", false, false};
    // The reverse mix: disabled colours and sprites on a button that still counts as enabled and
    // can be pressed. An Enable after it is a repeat and so does not bring the enabled sprites
    // back.
    Look enabledThenImageDisabled{'E', false, true, true, kRed, kGrey, "off", "btnOff", true, true};
    Look untouched{'-', false, true, true, kInitial, kInitial, "start", "startButton", true, true};

    // The full looks skip a repeat, the image calls do not. With Enable, Tamper, Enable the sprite
    // goes "on", "tampered" and stays "tampered"; with Enable, Tamper, EnableImage it ends as "on"
    // again. A different full look in between lifts the skip, as in Enable, Disable, Enable.
    for (const Case& c : std::vector<Case>{
             {{}, untouched},
             {{Enable}, kEnabled},
             {{Disable}, kDisabled},
             {{Lock}, kLocked},
             {{Lock, Tamper, Lock}, lockedTampered},
             {{Lock, Disable}, kDisabled},
             {{Lock, Enable}, kEnabled},
             {{Enable, Tamper, Enable}, enabledTampered},
             {{Enable, Disable, Enable}, kEnabled},
             {{DisableCoins}, coins},
             {{DisableCoins, Disable}, coins},
             {{Disable, DisableCoins}, kDisabled},
             {{Enable, Tamper, EnableImage}, kEnabled},
             {{Lock, EnableImage}, lockedThenImageEnabled},
             {{Enable, DisableImage}, enabledThenImageDisabled},
             {{Enable, DisableImage, Enable}, enabledThenImageDisabled},
             {{Disable, Lock, Enable, Disable}, kDisabled},
         }) {
        std::string trace;
        for (Op op : c.ops) trace += std::string(OpName(op)) + " ";
        SCOPED_TRACE(trace.empty() ? "(none)" : trace);
        // Every case needs a fresh button, because the result of a look depends on the looks
        // applied before it.
        Build();
        for (Op op : c.ops) Apply(op);
        ExpectLook(c.look);
        GameObject::Destroy(root);
        world.Step(0.02);
    }
}

// An empty sprite name means "leave the image as it is"; the rest of the lock still takes place,
// so isLock is set.
TEST_F(ButtonFixture, ASpriteLeftEmptyKeepsTheImagesSprite) {
    Build(false);
    data->LockButton();
    EXPECT_EQ(img->sprite, "start");
    EXPECT_TRUE(data->isLock);
}

// No label, image, shadow, button or event trigger is present, so every look has to cope with each
// of them missing.
TEST_F(ButtonFixture, AButtonWithNothingSetTakesEveryLookWithoutHarm) {
    ButtonData* bare = GameObject::Create("Bare")->AddComponent<ButtonData>();
    world.Step(0.02);
    EXPECT_EQ(bare->eventTrigger.Get(), nullptr);
    // The loop deduces one type from the braced list, so a look added here must have the same
    // signature as the others. Lock comes first and a disabling look last, which lets the checks
    // below show that the lock was lifted.
    for (auto look : {&ButtonData::LockButton, &ButtonData::EnableButton, &ButtonData::DisableButtonCoins,
                      &ButtonData::EnableImageButton, &ButtonData::DisableImageButton, &ButtonData::DisableButton})
        (bare->*look)();
    EXPECT_TRUE(bare->IsDisableLook());
    EXPECT_FALSE(bare->isLock);
}

namespace {

// A strike that counts how often it is told of a press; the other overrides are there only because
// the class must be concrete.
class CountingStrike : public IStrikeBase {
public:
    const std::string& KindName() const override { return kind; }
    int ChargeLevel() const override { return 0; }
    float ChargeTimeLeft() const override { return 0; }
    void ButtonClick_Down() override { ++aimed; }
    void Launching(Vec2) override {}
    void Launching(Vec2, Vec2) override {}
    void UpgradeStrike(float) override {}
    // A member rather than a literal in KindName, which returns a reference and so needs a string
    // that outlives the call.
    std::string kind = "STRIKE_TEST";
    int aimed = 0;
};

struct PressFixture : ::testing::Test {
    World world;
    WorldScope scope{world};
    PointerEventData press;

    Button* MakeButton(const char* name, bool interactable) {
        Button* b = GameObject::Create(name)->AddComponent<Button>();
        b->SetInteractable(interactable);
        return b;
    }
};

}  // namespace

TEST_F(PressFixture, PressHandlersActOnlyForAnInteractableButton) {
    for (bool interactable : {true, false}) {
        SCOPED_TRACE(interactable ? "interactable" : "not interactable");
        Button* button = MakeButton("Button", interactable);
        // The handlers below capture these locals by reference, so the button that holds the
        // handlers is destroyed within the same pass of the loop.
        int clicks = 0;
        std::vector<int> params;

        auto* click = button->gameObject()->AddComponent<ButtonClick>();
        click->Btn = button;
        click->OnPointerDown(press);  // no handler: nothing
        click->btnClickAction1 = [&] { ++clicks; };
        click->OnPointerDown(press);

        auto* param = button->gameObject()->AddComponent<ButtonClickParam>();
        param->Btn = button;
        param->Param1 = 7;
        param->btnClickAction1 = [&](int p) { params.push_back(p); };
        param->OnPointerDown(press);
        // The parameter is read at the press, not when the handler is set: the two presses pass 7
        // and then -3.
        param->Param1 = -3;
        param->OnPointerDown(press);

        auto* relay = button->gameObject()->AddComponent<ButtonSendMessage>();
        world.Step(0.02);  // its first frame takes the object's button
        EXPECT_EQ(relay->btn.Get(), button);
        relay->OnPointerDown(press);  // no target: nothing
        auto* strike = GameObject::Create("Strike")->AddComponent<CountingStrike>();
        relay->Target = strike;
        relay->OnPointerDown(press);
        relay->OnPointerDown(press);

        // The press made before the handler was set is not made up for later, so the count is 1
        // and not 2. In the same way the relay's press without a target is missing from the
        // strike's 2.
        EXPECT_EQ(clicks, interactable ? 1 : 0);
        EXPECT_EQ(params, (interactable ? std::vector<int>{7, -3} : std::vector<int>{}));
        EXPECT_EQ(strike->aimed, interactable ? 2 : 0);

        // A destroyed strike reads as no target.
        GameObject::Destroy(strike->gameObject());
        world.Step(0.02);
        // Nothing is left to count here; the check is that the press returns normally with its
        // target gone.
        relay->OnPointerDown(press);
        GameObject::Destroy(button->gameObject());
        world.Step(0.02);
    }
}

TEST_F(PressFixture, TheScaleEffectShrinksForATenthOfARealSecond) {
    struct Case {
        const char* name;
        bool hasButton;
        bool interactable;
        bool shrinks;
    };
    // A missing button does not block the effect; only a button that is present and not
    // interactable does.
    for (const Case& c : {Case{"interactable", true, true, true}, Case{"not interactable", true, false, false},
                          Case{"no button", false, false, true}}) {
        SCOPED_TRACE(c.name);
        GameObject* object = GameObject::Create("Scaled");
        object->AddComponent<RectTransform>();
        if (c.hasButton) object->AddComponent<Button>()->SetInteractable(c.interactable);
        auto* effect = object->AddComponent<ButtonScaleEffect>();
        // A scale other than the rest scale, so the check after the first frame proves that the
        // effect set it.
        object->transform().SetLocalScale({2, 2});
        world.Step(0.02);
        EXPECT_EQ(object->transform().localScale(), effect->from) << "its first frame sets the rest scale";

        // The feedback runs on real time: also while the game is paused.
        Time::SetTimeScale(0);
        effect->OnPointerDown(press);
        EXPECT_EQ(object->transform().localScale(), c.shrinks ? effect->to : effect->from);
        // Three frames of 0.02 make 0.06 seconds, still within the tenth. The five after them
        // bring the total to 0.16, past it, and the rest scale must be back.
        world.StepFrames(3, 0.02);
        EXPECT_EQ(object->transform().localScale(), c.shrinks ? effect->to : effect->from);
        world.StepFrames(5, 0.02);
        EXPECT_EQ(object->transform().localScale(), effect->from);
        // The time scale is static and outlives the object, so it is put back before the next case
        // or test runs.
        Time::SetTimeScale(1);
        GameObject::Destroy(object);
        world.Step(0.02);
    }
}
