/*
 * Paints the panel's pictures in code, builds its widgets under the display canvas and wires them
 * to the tower manager. Build first registers the pictures, then creates the panel from top to
 * bottom, storing each label, button and bar in the manager as it goes. Presses travel back
 * through listeners that hold a Ref to the manager, so they do nothing once it is gone. Only when
 * the widgets exist is the panel handed to the level, which also makes a second Build return
 * early. Last come the sliding animation and the drawing order.
 */
#include "towers/TowerPanelBuilder.h"

#include <functional>
#include <string>

#include "core/ButtonData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"
#include "towers/EngineTower.h"
#include "towers/TowerPanelModeButton.h"
#include "towers/TowerSprites.h"

namespace {

// The level display's colours: dark olive plates, a khaki rim and text, a warm orange for what
// is on, grey for what cannot be pressed.
const Color kPlate{0.15f, 0.19f, 0.11f, 0.92f};
const Color kPlateLight{0.25f, 0.3f, 0.17f, 0.95f};
const Color kRim{0.78f, 0.72f, 0.5f, 1};
const Color kText{0.93f, 0.9f, 0.76f, 1};
const Color kActive{0.96f, 0.66f, 0.22f, 1};
const Color kFire{0.95f, 0.38f, 0.16f, 1};
const Color kGreyPlate{0.2f, 0.2f, 0.19f, 0.92f};
const Color kGreyRim{0.45f, 0.45f, 0.42f, 1};
const Color kGreyText{0.55f, 0.55f, 0.5f, 1};
const Color kGold{1.f, 0.84f, 0.3f, 1};

// The panel's size and where it sits: at the right edge, left of the strike panel.
constexpr float kWidth = 300, kHeight = 480;
// Leaves a margin of (300 - 270) / 2 = 15 on either side of the panel.
constexpr float kInner = 270;
// Used for the built position and for both animation states, so a change here moves all of them
// together.
const Vec2 kShownAt{-104, 16};

// The plate is inset by 3 pixels on each side (3 + 250 + 3 = 256), which leaves room for the rim
// and part of the shadow.
Image WidePlate(Color top, Color bottom, Color rim) {
    Painter p(256, 56);
    Rect r{3, 3, 250, 50};
    p.Shadow(Shape::RoundedRect(r, 12), {0, 2}, 3, {0, 0, 0, 0.35f});
    p.Fill(Shape::RoundedRect(r, 12), Paint::Linear({0, 0}, {0, 56}, top, bottom));
    p.Outline(Shape::RoundedRect(r, 12), 2.5f, rim);
    return p.Finish();
}

Image Window() {
    Painter p(256, 256);
    Rect r{3, 3, 250, 250};
    p.Shadow(Shape::RoundedRect(r, 18), {0, 3}, 4, {0, 0, 0, 0.4f});
    p.Fill(Shape::RoundedRect(r, 18), Paint::Linear({0, 0}, {0, 256}, kPlateLight, kPlate));
    p.Outline(Shape::RoundedRect(r, 18), 3, kRim);
    return p.Finish();
}

Image Slot() {
    Painter p(80, 80);
    Rect r{3, 3, 74, 74};
    p.Fill(Shape::RoundedRect(r, 10), Color{0.1f, 0.13f, 0.08f, 0.8f});
    p.Outline(Shape::RoundedRect(r, 10), 2.5f, Color{0.55f, 0.52f, 0.38f, 1});
    return p.Finish();
}

Image CheckBox() {
    Painter p(40, 40);
    p.Fill(Shape::RoundedRect({3, 3, 34, 34}, 6), kPlateLight);
    p.Outline(Shape::RoundedRect({3, 3, 34, 34}, 6), 2.5f, kRim);
    return p.Finish();
}

// Two strokes that share the point (17, 29), so they join into one tick.
Image CheckMark() {
    Painter p(40, 40);
    p.Fill(Shape::Line({10, 21}, {17, 29}, 5), kActive);
    p.Fill(Shape::Line({17, 29}, {31, 11}, 5), kActive);
    return p.Finish();
}

// Pairs a sprite name with the function that paints it; the library is given the function, not a
// finished image.
struct Picture {
    const char* name;
    std::function<Image()> paint;
};

}  // namespace

void TowerPanelBuilder::RegisterSprites() {
    SpriteLibrary& library = Sprites::Library();
    // The priority icons belong to the towers' own sheet.
    if (!library.Has("tower_target_ground")) TowerSprites::Register(library);
    const Picture pictures[] = {
        {"tower_panel_window", Window},
        {"tower_panel_slot", Slot},
        {"tower_panel_button", [] { return WidePlate(Color{0.3f, 0.36f, 0.2f, 0.95f}, kPlate, kRim); }},
        {"tower_panel_button_disabled", [] { return WidePlate(Color{0.3f, 0.3f, 0.28f, 0.95f}, kGreyPlate, kGreyRim); }},
        {"tower_panel_button_hellfire", [] { return WidePlate(Color{0.42f, 0.2f, 0.1f, 0.95f}, Color{0.24f, 0.1f, 0.06f, 0.92f}, kFire); }},
        {"tower_panel_check_box", CheckBox},
        {"tower_panel_check_mark", CheckMark},
    };
    // A name the library already has keeps its picture, which is what makes repeated calls
    // harmless.
    for (const Picture& p : pictures)
        if (!library.Has(p.name)) library.Register(p.name, p.paint);
}

namespace {

// Both anchors are the same point, so sizeDelta is the real size and position is the offset of the
// centre from that point. With the anchor at the top middle, y = -32 and height 36 cover 14 to 50
// below the parent's top.
RectTransform* PanelRect(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

UiImage* PanelImage(RectTransform* rt, const std::string& sprite) {
    auto* image = rt->gameObject()->AddComponent<UiImage>();
    image->sprite = sprite;
    return image;
}

// Hangs from the parent's top middle, so y runs negative downwards. The text takes no pointer,
// which leaves presses to the button beneath it.
Text* Label(const std::string& name, Transform& parent, Vec2 position, Vec2 size, float fontSize,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* text = PanelRect(name, parent, {0.5f, 1}, position, size)->gameObject()->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->color = kText;
    text->raycastTarget = false;
    text->wrap = false;
    auto* shadow = text->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 0.6f};
    shadow->effectDistance = {1.5f, -1.5f};
    return text;
}

// A wide button with the enabled, disabled and (unused) locked looks of the panel; its caption
// is its first label.
ButtonData* LookButton(const std::string& name, Transform& parent, Vec2 position, Vec2 size,
                       const std::string& enabledSprite, Color captionColor, Ref<Text>& caption,
                       std::function<void()> onClick) {
    RectTransform* rt = PanelRect(name, parent, {0.5f, 1}, position, size);
    UiImage* plate = PanelImage(rt, enabledSprite);
    auto* button = rt->gameObject()->AddComponent<Button>();
    // The button's own tinting is off because the looks are pictures and colours held in the
    // ButtonData filled below.
    button->transition = Selectable::Transition::None;
    button->onClick.AddListener(std::move(onClick));
    // The label hangs from the top edge, so half the height down centres it: -24 on a button 48
    // high.
    Text* text = Label(name + " Label", rt->transform(), {0, -size.y / 2}, size, 21);
    text->bold = true;
    // A caption the manager already refers to is kept; the ButtonData gets the new label in either
    // case.
    if (!caption) caption = text;
    auto* data = rt->gameObject()->AddComponent<ButtonData>();
    data->Label1 = text;
    data->ShadowEffect = text->gameObject()->GetComponent<Shadow>();
    data->Label1ColorEnable = captionColor;
    data->Label1ColorDisable = kGreyText;
    data->imageEnable = enabledSprite;
    data->imageDisable = "tower_panel_button_disabled";
    data->imageLock = "tower_panel_button_disabled";
    data->img = plate;
    data->btn = button;
    return data;
}

// Calls a manager handler while the manager lives.
std::function<void()> Call(Ref<EngineTower> manager, void (EngineTower::*handler)()) {
    // The Ref is resolved at each press, not when the listener is made, so the listener may
    // outlive the manager.
    return [manager, handler] {
        if (EngineTower* m = manager.Get()) (m->*handler)();
    };
}

// The path of an object below the canvas, as the animator's tracks name it.
std::string PathBelow(GameObject& object, const GameObject& canvas) {
    // Walks up the parents, putting each name in front, and stops before the canvas, whose own
    // name is left out. A panel directly under the canvas yields just "Panel_Right". If the canvas
    // is no ancestor, the path runs up to the topmost object.
    std::string path = object.name();
    for (Transform* t = object.transform().parent(); t && &t->gameObject() != &canvas; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace

void TowerPanelBuilder::Build(EngineLevel& level, EngineTower& manager) {
    if (level.hud.Panel_Right) return;
    RegisterSprites();
    // The canvas is taken from the animator's own object, so the animation path worked out later
    // is relative to the object that plays it.
    Animator* ac = level.hud.CanvasAC.Get();
    GameObject* canvas = ac ? ac->gameObject() : nullptr;
    if (!canvas) {
        // Returns before anything is created, so the manager's panel references stay as they were.
        Log::Error("level \"" + level.gameObject()->name() + "\" has no display canvas: it gets no tower panel");
        return;
    }
    Transform& root = canvas->transform();
    Ref<EngineTower> target(&manager);

    RectTransform* panel = PanelRect("Panel_Right", root, {1, 0.5f}, kShownAt, {kWidth, kHeight});
    // Replaces the centre pivot from PanelRect with the middle of the right edge. The panel's
    // right edge then lies 104 units left of the canvas edge and its left edge 404.
    panel->pivot = {1, 0.5f};
    PanelImage(panel, "tower_panel_window");
    manager.RT_Panel_Right = panel;
    Transform& p = panel->transform();

    // The list of the panel's contents, which a notched screen moves.
    RectTransform* list = PanelRect("Panel_Right_List", p, {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight});
    manager.RT_Panel_Right_List = list;
    Transform& l = list->transform();

    Text* name = Label("labelTowerName", l, {0, -32}, {kInner, 36}, 25);
    name->bold = true;
    name->color = kGold;
    manager.labelTowerName = name;
    Text* info = Label("labelTowerInfo", l, {0, -104}, {kInner, 98}, 17, TextAnchor::UpperLeft);
    // Label switches wrapping off; this text may need several lines, so it is switched on again.
    info->wrap = true;
    manager.labelTowerInfo = info;

    // The five target modes lie on top of each other: the tower's mode shows, and pressing it
    // moves on to the next mode, as the Q key does.
    struct Mode {
        const char* object;
        Ref<Button>* button;
        Ref<Text>* label;
        void (EngineTower::*next)();
    };
    // Each row pairs a mode's button with the handler of the mode after it: button_Optimal runs
    // ButtonClick_NearestTower, and button_Weak closes the circle with ButtonClick_Optimal. A new
    // mode must be linked into this circle, or pressing will never reach it.
    const Mode modes[] = {
        {"button_Optimal", &manager.button_Optimal, &manager.labelOptimal, &EngineTower::ButtonClick_NearestTower},
        {"button_NearestTower", &manager.button_NearestTower, &manager.labelNearestTower, &EngineTower::ButtonClick_NearestPath},
        {"button_NearestPath", &manager.button_NearestPath, &manager.labelNearestPath, &EngineTower::ButtonClick_Strong},
        {"button_Strong", &manager.button_Strong, &manager.labelStrong, &EngineTower::ButtonClick_Weak},
        {"button_Weak", &manager.button_Weak, &manager.labelWeak, &EngineTower::ButtonClick_Optimal},
    };
    for (const Mode& mode : modes) {
        RectTransform* rt = PanelRect(mode.object, l, {0.5f, 1}, {0, -180}, {kInner, 42});
        UiImage* plate = PanelImage(rt, "tower_panel_button");
        auto* button = rt->gameObject()->AddComponent<TowerPanelModeButton>();
        // The state colours act on the plate only; the caption is a separate text, which
        // TowerPanelModeButton switches itself.
        button->targetGraphic = plate;
        // The modes not shown are clear, so the shown one is not covered.
        button->colors.disabledColor = {1, 1, 1, 0};
        // With no fade the old plate clears at once, so two modes are not seen blending over each
        // other.
        button->colors.fadeDuration = 0;
        button->onClick.AddListener(Call(target, mode.next));
        Text* caption = Label(std::string(mode.object) + " Label", rt->transform(), {0, -21}, {kInner, 42}, 21);
        button->caption = caption;
        // The manager's label is filled only when unset, while button->caption is the new text in
        // any case.
        if (!*mode.label) *mode.label = caption;
        *mode.button = button;
    }

    // The target-priority slots: each shows the icon of its entry and moves it on when pressed.
    manager.BtnTargetPriorityList.clear();
    // Slots are appended in order to the emptied list, so an entry's index equals the slot number
    // its listener passes on.
    for (int i = 0; i < PrioritySlotCount; ++i) {
        // Centres the row: three slots sit at -62, 0 and 62, and at a width of 54 they leave gaps
        // of 8.
        const float x = (static_cast<float>(i) - (PrioritySlotCount - 1) / 2.0f) * 62;
        RectTransform* rt = PanelRect("BtnTargetPriority " + std::to_string(i), l, {0.5f, 1}, {x, -238}, {54, 54});
        PanelImage(rt, "tower_panel_slot");
        auto* button = rt->gameObject()->AddComponent<Button>();
        // The index is captured by value; a reference to the loop variable would dangle once the
        // loop ends.
        button->onClick.AddListener([target, i] {
            if (EngineTower* m = target.Get()) m->ButtonClick_TowerChangePriorityTargetType(i);
        });
        RectTransform* iconRect = PanelRect("Icon", rt->transform(), {0.5f, 0.5f}, {0, 0}, {42, 42});
        UiImage* icon = PanelImage(iconRect, "");
        // The icon covers most of the slot, so it must let the pointer through to the button.
        icon->raycastTarget = false;
        auto* data = rt->gameObject()->AddComponent<ButtonData>();
        data->img = icon;
        data->btn = button;
        manager.BtnTargetPriorityList.push_back(data);
    }

    manager.button_Upgrade = LookButton("button_Upgrade", l, {0, -300}, {kInner, 48}, "tower_panel_button", kGold,
                                        manager.labelUpgrade, Call(target, &EngineTower::ButtonClick_Upgrade));

    // The upgrade progress: a bar the player watches, not one to drag.
    RectTransform* track = PanelRect("progressUpgrade", l, {0.5f, 1}, {-26, -338}, {kInner - 52, 10});
    PanelImage(track, "")->color = Color{0.1f, 0.13f, 0.08f, 0.9f};
    auto* slider = track->gameObject()->AddComponent<Slider>();
    // Starts with no width at the track's left end; the slider drives it through fillRect.
    RectTransform* fill = PanelRect("Fill", track->transform(), {0, 0.5f}, {0, 0}, {0, 10});
    fill->pivot = {0, 0.5f};
    UiImage* fillImage = PanelImage(fill, "");
    fillImage->color = kActive;
    fillImage->raycastTarget = false;
    slider->fillRect = fill;
    slider->SetInteractable(false);
    // The value is a fraction of the upgrade from 0 to 1, not seconds or percent.
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    slider->SetValueWithoutNotify(0);
    manager.progressUpgrade = slider;
    // Sits right of the track: the track ends at -26 + 109 = 83 and this label begins at 113 - 26
    // = 87.
    manager.labelProgressUpgrade = Label("labelProgressUpgrade", l, {kInner / 2 - 22, -338}, {52, 22}, 15, TextAnchor::MiddleRight);

    // Narrowed by 52 to make room for the check box: the button ends at 83 and the box starts at
    // 113 - 22 = 91.
    manager.button_HellFire = LookButton("button_HellFire", l, {-26, -384}, {kInner - 52, 48}, "tower_panel_button_hellfire",
                                         kText, manager.labelActivate, Call(target, &EngineTower::ButtonClick_HellFire));

    // The automatic hell fire of the tower, beside its button.
    RectTransform* box = PanelRect("CheckBoxAutoHellFire", l, {0.5f, 1}, {kInner / 2 - 22, -384}, {44, 44});
    UiImage* boxImage = PanelImage(box, "tower_panel_check_box");
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = boxImage;
    RectTransform* mark = PanelRect("Check", box->transform(), {0.5f, 0.5f}, {0, 0}, {44, 44});
    UiImage* check = PanelImage(mark, "tower_panel_check_mark");
    check->raycastTarget = false;
    toggle->graphic = check;
    // Sets the starting state without raising onValueChanged. Later code that only mirrors a
    // tower's setting needs the same quiet call, since a notifying change runs the handler below.
    toggle->SetIsOnWithoutNotify(false);
    // The new value is dropped: the handler takes no argument, so it learns only that the switch
    // changed.
    toggle->onValueChanged.AddListener([target](bool) {
        if (EngineTower* m = target.Get()) m->ButtonClick_CheckBoxAutoHellFire();
    });
    manager.CheckBoxAutoHellFire = toggle;

    // The lowest row: centred at -444 with height 48, it ends at 468, 12 units above the panel's
    // bottom.
    manager.button_Sale = LookButton("button_Sale", l, {0, -444}, {kInner, 48}, "tower_panel_button", kText,
                                     manager.labelSale, Call(target, &EngineTower::ButtonClick_Sale));

    // From here on the guard at the top of Build sees a panel and a second call does nothing.
    level.hud.Panel_Right = panel->gameObject();

    // It slides in from the right edge by the level's animator, beside the other panels.
    if (!ac->GetLayer("Panel_Right")) {
        // Taken from the real hierarchy, so the tracks still find the panel if its name or parent
        // changes in the code above.
        const std::string path = PathBelow(*panel->gameObject(), *canvas);
        auto& layer = ac->AddLayer("Panel_Right");
        AnimatorState hidden;
        hidden.name = "Hidden";
        // Hidden lies at x = -104 + 440 = 336. With the pivot on the right edge, the left edge is
        // then at 336 - 300 = 36 beyond the canvas, so nothing of the panel shows.
        hidden.tracks = {AnimationTrack::Position(path, kShownAt + Vec2{kWidth + 140, 0}, 0.25f, Ease::OutQuad)};
        AnimatorState shown;
        shown.name = "Shown";
        shown.tracks = {AnimationTrack::Position(path, kShownAt, 0.25f, Ease::OutQuad)};
        ac->AddState(layer, hidden);
        ac->AddState(layer, shown);
        // One bool drives both directions: false leads from Shown to Hidden, true from Hidden to
        // Shown.
        ac->AddTransition(layer, {"Shown", "Hidden", {{AnimatorCondition::Mode::IfNot, "isPanelRight"}}});
        ac->AddTransition(layer, {"Hidden", "Shown", {{AnimatorCondition::Mode::If, "isPanelRight"}}});
        // Added only when missing, so a value already set on the animator is not reset.
        if (!ac->HasParameter("isPanelRight")) ac->AddBool("isPanelRight", false);
    }

    // The options panel, the saved waves and the fade cover stay above the tower panel.
    for (GameObject* above : {level.hud.Panel_Setting.Get(), level.hud.PanelGameLoadWave.Get(),
                              level.hud.ImageBlackBackground ? level.hud.ImageBlackBackground->gameObject() : nullptr})
        if (above && above->transform().parent() == &root) above->transform().SetAsLastSibling();
}
