/*
 * Builds two windows on the display's canvas, the options panel and the list of saved waves, and
 * leaves both hidden. BuildLevelPanels first registers the painted pictures, then uses a small
 * builder to create rectangles, images, labels, buttons and toggles, whose picture names must
 * match the registered ones. The controls the level needs later are stored in its hud, and their
 * events call handlers on the level through a reference that is checked at the time of the event.
 * The canvas animator must already be in the hud, since the panels are attached to its object.
 */
#include "level/LevelPanelsScene.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "level/EngineLevel.h"

// ---- pictures ----
//
// The display is painted like the level's own things: dark olive plates with a khaki rim, khaki
// symbols, and a warm orange for a control that is on.

namespace {

// Components run from 0 to 1 and the last is opacity, so at 0.9 a little of the map shows through
// a plate.
const Color kPlate{0.15f, 0.19f, 0.11f, 0.9f};
const Color kPlateLight{0.24f, 0.29f, 0.17f, 0.92f};
const Color kRim{0.78f, 0.72f, 0.5f, 1};
const Color kSymbol{0.9f, 0.86f, 0.68f, 1};
const Color kActive{0.96f, 0.66f, 0.22f, 1};
const Color kText{0.93f, 0.9f, 0.76f, 1};

// Paints in layers, shadow first and rim last, because later strokes cover earlier ones. The shape
// is inset 3 pixels so that rim and shadow have room inside the picture. The fill runs from a
// brighter tone at the top to the given colour at the bottom: a green of 0.19 starts at about
// 0.24.
Image Plate(int w, int h, float radius, Color fill, Color rim) {
    Painter p(w, h);
    Rect r{3, 3, float(w) - 6, float(h) - 6};
    p.Shadow(Shape::RoundedRect(r, radius), {0, 2}, 3, {0, 0, 0, 0.35f});
    p.Fill(Shape::RoundedRect(r, radius), Paint::Linear({0, 0}, {0, float(h)}, Color{fill.r * 1.25f, fill.g * 1.25f, fill.b * 1.2f, fill.a}, fill));
    p.Outline(Shape::RoundedRect(r, radius), 2.5f, rim);
    return p.Finish();
}

// A round button plate with a symbol drawn by `symbol` in a 104-pixel picture.
Image RoundButton(Color rim, const std::function<void(Painter&, Color)>& symbol, Color symbolColor) {
    // The circle of radius 46 about (52, 52) leaves 6 pixels around it for rim and shadow. The
    // gradient's centre sits up and left of the middle, as if lit from there, and the symbol is
    // drawn last so the plate can't cover it.
    Painter p(104, 104);
    p.Shadow(Shape::Circle({52, 52}, 46), {0, 3}, 4, {0, 0, 0, 0.4f});
    p.Fill(Shape::Circle({52, 52}, 46), Paint::Radial({46, 40}, 60, kPlateLight, kPlate));
    p.Outline(Shape::Circle({52, 52}, 46), 4, rim);
    symbol(p, symbolColor);
    return p.Finish();
}

// A picture of the map with the panels a layout keeps while hidden (upper, lower, strike, compact).
Image LayoutPicture(bool up, bool down, bool strike, bool compact) {
    // Painter coordinates grow downward, so the bar at y = 6 is the upper one and the bar at y =
    // 49 the lower. The compact panel is drawn last, in orange, and would cover the right end of a
    // lower bar.
    Painter p(96, 64);
    p.Fill(Shape::RoundedRect({2, 2, 92, 60}, 6), Color{0.34f, 0.45f, 0.24f, 1});
    p.Outline(Shape::RoundedRect({2, 2, 92, 60}, 6), 2, kRim);
    if (up) p.Fill(Shape::RoundedRect({6, 6, 84, 9}, 2), kSymbol);
    if (down) p.Fill(Shape::RoundedRect({6, 49, 84, 9}, 2), kSymbol);
    if (strike) p.Fill(Shape::RoundedRect({78, 18, 11, 28}, 2), kSymbol);
    if (compact) p.Fill(Shape::RoundedRect({62, 49, 28, 9}, 2), kActive);
    return p.Finish();
}

// Pairs the name that controls use for a picture with the function that paints it; the function is
// handed on, not a finished image.
struct Picture {
    const char* name;
    std::function<Image()> paint;
};

}  // namespace

// BuildLevelPanels calls this before it creates a control that names one of these pictures.
// Renaming an entry means changing the names used there and in the builder.
void RegisterLevelPanelSprites() {
    SpriteLibrary& library = Sprites::Library();
    const std::vector<Picture> pictures = {
        {"level_panel_window", [] { return Plate(256, 256, 18, kPlate, kRim); }},
        {"level_panel_slot", [] { return Plate(80, 80, 10, Color{0.1f, 0.13f, 0.08f, 0.75f}, Color{0.55f, 0.52f, 0.38f, 1}); }},
        {"level_button_plain", [] { return Plate(256, 56, 12, kPlateLight, kRim); }},
        {"level_toggle_box", [] { return Plate(40, 40, 6, kPlateLight, kRim); }},
        {"level_toggle_check", [] {
             // Two strokes sharing the point (17, 29) form the tick: a short one down from the
             // left and a long one up to the right.
             Painter p(40, 40);
             p.Fill(Shape::Line({10, 21}, {17, 29}, 5), kActive);
             p.Fill(Shape::Line({17, 29}, {31, 11}, 5), kActive);
             return p.Finish();
         }},
        {"level_button_close", [] {
             // Two diagonals that cross at (52, 52), the centre of the round plate.
             return RoundButton(kRim, [](Painter& p, Color c) {
                 p.Fill(Shape::Line({36, 36}, {68, 68}, 8), c);
                 p.Fill(Shape::Line({68, 36}, {36, 68}, 8), c);
             }, kSymbol);
         }},
        {"level_layout_0", [] { return LayoutPicture(true, true, false, false); }},
        {"level_layout_1", [] { return LayoutPicture(true, false, true, true); }},
        {"level_layout_2", [] { return LayoutPicture(false, false, false, false); }},
    };
    for (const Picture& p : pictures) library.Register(p.name, p.paint);
}

// ---- building ----

namespace {

// Builds the controls under one parent; every rectangle is given by an anchor point of its
// parent, its pivot's offset from there and its size.
struct Builder {
    EngineLevel& level;
    // Event handlers copy this reference rather than a plain pointer, so they can find out at the
    // time of a click whether the level can still be reached.
    Ref<EngineLevel> ref;

    // Both anchors are set to the same point, so the size stays fixed whatever the parent's size.
    // Here y grows upward, unlike in the painter: anchor (0.5, 1) with offset (0, -34) puts the
    // centre 34 below the parent's top edge, and a height of 40 then spans 14 to 54 below it.
    RectTransform* Rect(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                        Vec2 pivot = {0.5f, 0.5f}) {
        GameObject* o = GameObject::Create(name, &parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
    // For layers that must cover their whole parent, such as the dimmed screens, with no anchor or
    // size to give.
    RectTransform* Stretch(const std::string& name, Transform& parent) {
        GameObject* o = GameObject::Create(name, &parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->Stretch();
        return rt;
    }
    UiImage* Image(RectTransform* rt, const std::string& sprite, Color color = Color::White()) {
        auto* image = rt->gameObject()->AddComponent<UiImage>();
        // Without a sprite name the image keeps its default sprite and just takes the colour.
        if (!sprite.empty()) image->sprite = sprite;
        image->color = color;
        return image;
    }
    // Sets the style but no text; the wording has to be filled in through the reference the caller
    // stores.
    Text* Label(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, float fontSize,
                TextAnchor alignment = TextAnchor::MiddleCenter) {
        auto* text = Rect(name, parent, anchor, position, size)->gameObject()->AddComponent<Text>();
        text->fontSize = fontSize;
        text->alignment = alignment;
        text->color = kText;
        // Labels lie over buttons, so they must let a press through to the control beneath.
        text->raycastTarget = false;
        text->wrap = false;
        auto* shadow = text->gameObject()->AddComponent<Shadow>();
        shadow->effectColor = {0, 0, 0, 0.6f};
        // Offsets the shadow 1.5 to the right and 1.5 down, which keeps pale text readable on
        // light ground.
        shadow->effectDistance = {1.5f, -1.5f};
        return text;
    }
    // A button with a picture, calling `handler` on the level engine when clicked.
    Button* IconButton(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, float size,
                       const std::string& sprite, void (EngineLevel::*handler)()) {
        RectTransform* rt = Rect(name, parent, anchor, position, {size, size});
        Image(rt, sprite);
        auto* button = rt->gameObject()->AddComponent<Button>();
        Bind(*button, handler);
        return button;
    }
    // A wide plate button whose label is handed out through `label`.
    Button* TextButton(const std::string& name, Transform& parent, Vec2 position, Vec2 size, Ref<Text>& label,
                       void (EngineLevel::*handler)()) {
        // Anchored at the parent's centre, so the positions passed in are offsets from the middle
        // of the window.
        RectTransform* rt = Rect(name, parent, {0.5f, 0.5f}, position, size);
        Image(rt, "level_button_plain");
        auto* button = rt->gameObject()->AddComponent<Button>();
        // A null handler is allowed and leaves the button without an action.
        if (handler) Bind(*button, handler);
        // The label is a child with the plate's own size, so centred text stays in the middle of
        // the button.
        Text* text = Label(name + " Label", rt->transform(), {0.5f, 0.5f}, {0, 0}, size, 22);
        label = text;
        return button;
    }
    // The listener copies the reference and the method pointer, not the builder, which is a local
    // of BuildLevelPanels and is gone by the time a click arrives. If the reference gives null,
    // the click does nothing.
    void Bind(Button& button, void (EngineLevel::*handler)()) {
        Ref<EngineLevel> target = ref;
        button.onClick.AddListener([target, handler] {
            if (EngineLevel* l = target.Get()) (l->*handler)();
        });
    }
    // The Toggle sits on the box, and the mark is a child of the same size laid over it. The box
    // becomes the target graphic and the mark the toggle's own graphic.
    Toggle* CheckToggle(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                        const std::string& boxSprite, const std::string& checkSprite) {
        RectTransform* rt = Rect(name, parent, anchor, position, size);
        UiImage* box = Image(rt, boxSprite);
        auto* toggle = rt->gameObject()->AddComponent<Toggle>();
        toggle->targetGraphic = box;
        RectTransform* mark = Rect(name + " Check", rt->transform(), {0.5f, 0.5f}, {0, 0}, size);
        UiImage* check = Image(mark, checkSprite);
        // Keeps the mark from catching the press meant for the box under it.
        check->raycastTarget = false;
        toggle->graphic = check;
        return toggle;
    }
};

}  // namespace

// Call it once the display's canvas exists. The order of the two blocks matters: the saved waves
// are created second under the same parent, which places them over the options panel.
void BuildLevelPanels(EngineLevel& level) {
    RegisterLevelPanelSprites();
    Builder b{level, Ref<EngineLevel>(&level)};
    // The two windows open over the display, on its canvas.
    GameObject* canvasObject = level.hud.CanvasAC ? level.hud.CanvasAC->gameObject() : nullptr;
    // Without a canvas there is nothing to attach to, so the hud fields for these panels stay as
    // they were and the level goes on without them.
    if (!canvasObject) {
        Log::Error("level \"" + level.CurrentLevelName +
                   "\": the options and saved-waves panels need the display's canvas, which is not built; they are left out");
        return;
    }
    Transform& root = canvasObject->transform();

    // The options panel: a dimmed screen that closes it, and its window of controls.
    {
        RectTransform* setting = b.Stretch("Panel_Setting", root);
        b.Image(setting, "", {0, 0, 0, 0.55f});
        auto* background = setting->gameObject()->AddComponent<Button>();
        // The button covers the whole screen, so a press effect would make the entire dimmed layer
        // flash.
        background->transition = Selectable::Transition::None;
        b.Bind(*background, &EngineLevel::ButtonClick_RESUME_BG);
        level.hud.Panel_Setting = setting->gameObject();
        // The window is 560 high, so offsets from its centre run from 280 at the top to -280 at
        // the bottom; the controls below are placed on that scale.
        RectTransform* window = b.Rect("Window", setting->transform(), {0.5f, 0.5f}, {0, 0}, {520, 560});
        b.Image(window, "level_panel_window");
        Transform& w = window->transform();
        Text* title = b.Label("Title", w, {0.5f, 1}, {0, -34}, {480, 40}, 28);
        title->bold = true;
        level.hud.label_Options = title;
        // The four wide buttons step down by 64, from 180 to -12; at a height of 54 that leaves
        // gaps of 10.
        level.hud.Button_ResumeGame = b.TextButton("Button_ResumeGame", w, {0, 180}, {340, 54}, level.hud.label_ResumeGame,
                                                   &EngineLevel::ButtonClick_RESUME);
        // The hud has a field for this button's label but none for the button itself, so the
        // returned pointer is dropped; the exit button is treated the same way.
        b.TextButton("Button_RestartLevel", w, {0, 116}, {340, 54}, level.hud.label_RestartLevel,
                     &EngineLevel::ButtonClick_RestartLevel);
        level.hud.Button_LoadGame = b.TextButton("Button_LoadGame", w, {0, 52}, {340, 54}, level.hud.label_LoadGame,
                                             &EngineLevel::ButtonClick_GameLoad);
        b.TextButton("Button_ExitGame", w, {0, -12}, {340, 54}, level.hud.label_ExitGame, &EngineLevel::ButtonClick_ExitGame_UI);

        {
            RectTransform* track = b.Rect("SliderSpeed", w, {0.5f, 0.5f}, {40, -80}, {280, 10});
            b.Image(track, "", kPlateLight);
            auto* slider = track->gameObject()->AddComponent<Slider>();
            // Anchor and pivot are both at the left end and the width starts at 0, so the coloured
            // part grows rightward from the track's start.
            RectTransform* fill = b.Rect("Fill", track->transform(), {0, 0.5f}, {0, 0}, {0, 10}, {0, 0.5f});
            b.Image(fill, "", kActive)->raycastTarget = false;
            slider->fillRect = fill;
            // At 30 the handle stands well above the track, which is just 10 high.
            RectTransform* handle = b.Rect("Handle", track->transform(), {0, 0.5f}, {0, 0}, {30, 30});
            b.Image(handle, "button_speed_on")->raycastTarget = false;
            slider->handleRect = handle;
            slider->SetMinValue(2);
            slider->SetMaxValue(4);
            // With the limits 2 and 4, whole numbers leave the choices 2, 3 and 4.
            slider->SetWholeNumbers(true);
            slider->SetValueWithoutNotify(2);
            Ref<EngineLevel> target = b.ref;
            // Added after the limits and the starting value are set, so building the slider does
            // not call GameSpeed. The new value is not passed on; the slider itself is reachable
            // as hud.SliderSpeed.
            slider->onValueChanged.AddListener([target](float) {
                if (EngineLevel* l = target.Get()) l->GameSpeed();
            });
            b.Image(b.Rect("Speed Icon", w, {0.5f, 0.5f}, {-150, -80}, {40, 40}), "button_speed_off")->raycastTarget = false;
            level.hud.SliderSpeed = slider;
        }

        {
            auto* group = b.Rect("PanelOptionsToggles", w, {0.5f, 0.5f}, {0, -150}, {360, 70})->gameObject()->AddComponent<ToggleGroup>();
            for (int i = 0; i < 3; ++i) {
                // The centres fall at -116, 0 and 116; with a width of 96 the pictures are 20
                // apart and take 328 of the group's 360. The index also picks the picture, so
                // toggle i shows level_layout_i.
                Toggle* t = b.CheckToggle("PanelOptionsToggle " + std::to_string(i), group->transform(), {0.5f, 0.5f},
                                          {-116.f + 116.f * i, 0}, {96, 64}, "level_layout_" + std::to_string(i),
                                          "level_toggle_check");
                // Joined before the listener is added, so entering the group cannot call the
                // level's handler.
                t->SetGroup(group);
                Ref<EngineLevel> target = b.ref;
                // Neither the index nor the new state is passed, so the handler has to read the
                // toggles from the hud to learn which layout is on.
                t->onValueChanged.AddListener([target](bool) {
                    if (EngineLevel* l = target.Get()) l->ButtonClick_PanelOptionsToggle();
                });
                level.hud.PanelOptionsToggle[i] = t;
            }
        }
        {
            Toggle* t = b.CheckToggle("ShowPathToggle", w, {0.5f, 0.5f}, {-130, -222}, {40, 40}, "level_toggle_box",
                                      "level_toggle_check");
            Ref<EngineLevel> target = b.ref;
            t->onValueChanged.AddListener([target](bool) {
                if (EngineLevel* l = target.Get()) l->ButtonClick_ShowPathToggle();
            });
            level.hud.ShowPathToggle = t;
            // The box is centred at -130 and 40 wide, so it ends at -110; the label, 300 wide
            // about 40, begins at -110 as well. Left alignment therefore puts the text right
            // beside the box.
            level.hud.label_ShowPath = b.Label("label_ShowPath", w, {0.5f, 0.5f}, {40, -222}, {300, 40}, 22, TextAnchor::MiddleLeft);
        }
        // Hidden once its controls are in place; the hud references keep pointing at them, so
        // showing the panel is a matter of activating it.
        setting->gameObject()->SetActive(false);
    }

    // The saved waves: a window over the options panel with the list of saved waves, which the
    // per-wave save fills.
    {
        RectTransform* panel = b.Stretch("PanelGameLoadWave", root);
        // This shade adds to the one of the options panel: with both showing, 0.45 x 0.65, about
        // 29 percent, of the scene's light remains.
        b.Image(panel, "", {0, 0, 0, 0.35f});
        RectTransform* window = b.Rect("Window", panel->transform(), {0.5f, 0.5f}, {0, 0}, {480, 520});
        b.Image(window, "level_panel_window");
        Text* title = b.Label("Title", window->transform(), {0.5f, 1}, {0, -34}, {440, 40}, 26);
        title->bold = true;
        level.hud.label_GameLoadWave = title;
        // Anchor and pivot are at the top, so the list hangs down from 70 below the window's upper
        // edge, clear of the title that ends at 54, and stops 50 above the lower edge.
        RectTransform* content = b.Rect("ContentGameLoadWave", window->transform(), {0.5f, 1}, {0, -70}, {420, 400}, {0.5f, 1});
        auto* list = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        list->spacing = 8;
        // Rows keep their own height; otherwise a few saved waves would be stretched to fill all
        // 400 units.
        list->childForceExpandHeight = false;
        // The hud holds the list object itself, so rows can be added under it without searching
        // the window.
        level.hud.ContentGameLoadWave = content->gameObject();
        // Hung from the top right corner: a centre 28 inward and a size of 44 leave 6 units to
        // both edges. It shares its handler with the options panel's background.
        Button* close = b.IconButton("Button_Close", window->transform(), {1, 1}, {-28, -28}, 44, "level_button_close",
                                     &EngineLevel::ButtonClick_RESUME_BG);
        (void)close;
        level.hud.PanelGameLoadWave = panel->gameObject();
        // Starts hidden like the options panel, and is activated separately because it is the
        // canvas's child, not that panel's.
        panel->gameObject()->SetActive(false);
    }
}
