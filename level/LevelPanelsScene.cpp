#include "level/LevelPanelsScene.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "level/EngineLevel.h"
#include "level/UiImageFade.h"

// ---- pictures ----
//
// The display is painted like the level's own things: dark olive plates with a khaki rim, khaki
// symbols, and a warm orange for a control that is on.

namespace {

const Color kPlate{0.15f, 0.19f, 0.11f, 0.9f};
const Color kPlateLight{0.24f, 0.29f, 0.17f, 0.92f};
const Color kRim{0.78f, 0.72f, 0.5f, 1};
const Color kSymbol{0.9f, 0.86f, 0.68f, 1};
const Color kActive{0.96f, 0.66f, 0.22f, 1};
const Color kDisabled{0.45f, 0.45f, 0.4f, 1};
const Color kText{0.93f, 0.9f, 0.76f, 1};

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
    Painter p(104, 104);
    p.Shadow(Shape::Circle({52, 52}, 46), {0, 3}, 4, {0, 0, 0, 0.4f});
    p.Fill(Shape::Circle({52, 52}, 46), Paint::Radial({46, 40}, 60, kPlateLight, kPlate));
    p.Outline(Shape::Circle({52, 52}, 46), 4, rim);
    symbol(p, symbolColor);
    return p.Finish();
}

void PauseBars(Painter& p, Color c) {
    p.Fill(Shape::RoundedRect({34, 30, 13, 44}, 3), c);
    p.Fill(Shape::RoundedRect({57, 30, 13, 44}, 3), c);
}

void PlayTriangle(Painter& p, Color c) {
    p.Fill(Shape::Polygon({{40, 28}, {76, 52}, {40, 76}}), c);
}

void Gear(Painter& p, Color c) {
    std::vector<Vec2> points;
    for (int i = 0; i < 32; ++i) {
        float a = float(i) / 32.f * 6.2831853f;
        float r = (i / 2) % 2 == 0 ? 30.f : 22.f;
        points.push_back({52 + r * std::cos(a), 52 + r * std::sin(a)});
    }
    p.Fill(Shape::Polygon(points), c);
    p.Fill(Shape::Circle({52, 52}, 9), kPlate);
}

void Chevrons(Painter& p, Color c) {
    p.Fill(Shape::Polygon({{28, 32}, {52, 52}, {28, 72}}), c);
    p.Fill(Shape::Polygon({{52, 32}, {76, 52}, {52, 72}}), c);
}

void WaveFlag(Painter& p, Color c) {
    p.Fill(Shape::Line({36, 26}, {36, 80}, 6), c);
    p.Fill(Shape::Polygon({{39, 28}, {74, 38}, {39, 50}}), c);
    p.Fill(Shape::Polygon({{54, 62}, {74, 74}, {54, 86}}), c);
}

// A picture of the map with the panels a layout keeps while hidden (upper, lower, strike, compact).
Image LayoutPicture(bool up, bool down, bool strike, bool compact) {
    Painter p(96, 64);
    p.Fill(Shape::RoundedRect({2, 2, 92, 60}, 6), Color{0.34f, 0.45f, 0.24f, 1});
    p.Outline(Shape::RoundedRect({2, 2, 92, 60}, 6), 2, kRim);
    if (up) p.Fill(Shape::RoundedRect({6, 6, 84, 9}, 2), kSymbol);
    if (down) p.Fill(Shape::RoundedRect({6, 49, 84, 9}, 2), kSymbol);
    if (strike) p.Fill(Shape::RoundedRect({78, 18, 11, 28}, 2), kSymbol);
    if (compact) p.Fill(Shape::RoundedRect({62, 49, 28, 9}, 2), kActive);
    return p.Finish();
}

struct Picture {
    const char* name;
    std::function<Image()> paint;
};

}  // namespace

void RegisterLevelPanelSprites() {
    SpriteLibrary& library = Sprites::Library();
    const std::vector<Picture> pictures = {
        {"button_pause_off", [] { return RoundButton(kRim, PauseBars, kSymbol); }},
        {"button_pause_on", [] { return RoundButton(kActive, PlayTriangle, kActive); }},
        {"button_options_off", [] { return RoundButton(kRim, Gear, kSymbol); }},
        {"button_options_on", [] { return RoundButton(kActive, Gear, kActive); }},
        {"button_speed_off", [] { return RoundButton(kRim, Chevrons, kSymbol); }},
        {"button_speed_on", [] { return RoundButton(kActive, Chevrons, kActive); }},
        {"button_wave_off", [] { return RoundButton(kActive, WaveFlag, kSymbol); }},
        {"button_wave_on", [] { return RoundButton(kDisabled, WaveFlag, kDisabled); }},
        {"level_panel_window", [] { return Plate(256, 256, 18, kPlate, kRim); }},
        {"level_panel_slot", [] { return Plate(80, 80, 10, Color{0.1f, 0.13f, 0.08f, 0.75f}, Color{0.55f, 0.52f, 0.38f, 1}); }},
        {"level_button_plain", [] { return Plate(256, 56, 12, kPlateLight, kRim); }},
        {"level_toggle_box", [] { return Plate(40, 40, 6, kPlateLight, kRim); }},
        {"level_toggle_check", [] {
             Painter p(40, 40);
             p.Fill(Shape::Line({10, 21}, {17, 29}, 5), kActive);
             p.Fill(Shape::Line({17, 29}, {31, 11}, 5), kActive);
             return p.Finish();
         }},
        {"level_button_close", [] {
             return RoundButton(kRim, [](Painter& p, Color c) {
                 p.Fill(Shape::Line({36, 36}, {68, 68}, 8), c);
                 p.Fill(Shape::Line({68, 36}, {36, 68}, 8), c);
             }, kSymbol);
         }},
        {"level_layout_0", [] { return LayoutPicture(true, true, false, false); }},
        {"level_layout_1", [] { return LayoutPicture(true, false, true, true); }},
        {"level_layout_2", [] { return LayoutPicture(false, false, false, false); }},
    };
    // A picture another part of the display painted already keeps its look.
    for (const Picture& p : pictures)
        if (!library.Has(p.name)) library.Register(p.name, p.paint);
}

// ---- building ----

namespace {

// Builds the controls under one parent; every rectangle is given by an anchor point of its
// parent, its pivot's offset from there and its size.
struct Builder {
    EngineLevel& level;
    Ref<EngineLevel> ref;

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
    RectTransform* Stretch(const std::string& name, Transform& parent) {
        GameObject* o = GameObject::Create(name, &parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->Stretch();
        return rt;
    }
    // A bar's plate: the plain plate colour with a rim along its inner edge (top, bottom, left or right).
    void Bar(RectTransform* rt, Vec2 rimAnchor) {
        Image(rt, "", kPlate);
        bool horizontal = rimAnchor.y == 0 || rimAnchor.y == 1;
        RectTransform* rim = Rect("Rim", rt->transform(), rimAnchor, {0, 0}, {0, 0}, rimAnchor);
        rim->anchorMin = horizontal ? Vec2{0, rimAnchor.y} : Vec2{rimAnchor.x, 0};
        rim->anchorMax = horizontal ? Vec2{1, rimAnchor.y} : Vec2{rimAnchor.x, 1};
        rim->sizeDelta = horizontal ? Vec2{0, 3} : Vec2{3, 0};
        Image(rim, "", kRim)->raycastTarget = false;
    }
    UiImage* Image(RectTransform* rt, const std::string& sprite, Color color = Color::White()) {
        auto* image = rt->gameObject()->AddComponent<UiImage>();
        if (!sprite.empty()) image->sprite = sprite;
        image->color = color;
        return image;
    }
    Text* Label(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, float fontSize,
                TextAnchor alignment = TextAnchor::MiddleCenter) {
        auto* text = Rect(name, parent, anchor, position, size)->gameObject()->AddComponent<Text>();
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
        RectTransform* rt = Rect(name, parent, {0.5f, 0.5f}, position, size);
        Image(rt, "level_button_plain");
        auto* button = rt->gameObject()->AddComponent<Button>();
        if (handler) Bind(*button, handler);
        Text* text = Label(name + " Label", rt->transform(), {0.5f, 0.5f}, {0, 0}, size, 22);
        if (!label) label = text;
        return button;
    }
    void Bind(Button& button, void (EngineLevel::*handler)()) {
        Ref<EngineLevel> target = ref;
        button.onClick.AddListener([target, handler] {
            if (EngineLevel* l = target.Get()) (l->*handler)();
        });
    }
    Toggle* CheckToggle(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                        const std::string& boxSprite, const std::string& checkSprite) {
        RectTransform* rt = Rect(name, parent, anchor, position, size);
        UiImage* box = Image(rt, boxSprite);
        auto* toggle = rt->gameObject()->AddComponent<Toggle>();
        toggle->targetGraphic = box;
        RectTransform* mark = Rect(name + " Check", rt->transform(), {0.5f, 0.5f}, {0, 0}, size);
        UiImage* check = Image(mark, checkSprite);
        check->raycastTarget = false;
        toggle->graphic = check;
        return toggle;
    }
};

// One panel's show and hide animation: it slides between two anchored positions.
void AddPanelLayer(Animator& ac, const std::string& flag, const std::string& path, Vec2 shown, Vec2 hidden,
                   bool startsShown) {
    auto& layer = ac.AddLayer(path);
    AnimatorState show;
    show.name = "Shown";
    show.tracks = {AnimationTrack::Position(path, shown, 0.25f, Ease::OutQuad)};
    AnimatorState hide;
    hide.name = "Hidden";
    hide.tracks = {AnimationTrack::Position(path, hidden, 0.25f, Ease::OutQuad)};
    if (startsShown) {
        ac.AddState(layer, show);
        ac.AddState(layer, hide);
    } else {
        ac.AddState(layer, hide);
        ac.AddState(layer, show);
    }
    ac.AddTransition(layer, {"Shown", "Hidden", {{AnimatorCondition::Mode::IfNot, flag}}});
    ac.AddTransition(layer, {"Hidden", "Shown", {{AnimatorCondition::Mode::If, flag}}});
    ac.AddBool(flag, startsShown);
}

}  // namespace

void BuildLevelPanels(EngineLevel& level) {
    RegisterLevelPanelSprites();
    Builder b{level, Ref<EngineLevel>(&level)};

    if (!GameObject::Find("EventSystem")) GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    // The canvas: the one whose animator the level already has, else a new one.
    GameObject* canvasObject = level.CanvasAC ? level.CanvasAC->gameObject() : nullptr;
    if (!canvasObject && level.Panel_Up)
        if (Canvas* existing = level.Panel_Up->GetComponentInParent<Canvas>()) {
            canvasObject = existing->gameObject();
            level.CanvasAC = canvasObject->AddComponent<Animator>();
        }
    if (!canvasObject) {
        canvasObject = GameObject::Create("CanvasLevel");
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->referenceResolution = {1280, 720};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->sortingOrder = 10;
        level.CanvasAC = canvasObject->AddComponent<Animator>();
    }
    Transform& root = canvasObject->transform();
    Animator& ac = *level.CanvasAC;

    // The wave and air-raid announcements; the wave label shows the high score at a victory.
    if (!level.label_Info_Wave) {
        Text* t = b.Label("label_Info_Wave", root, {0.5f, 0.5f}, {0, 170}, {1000, 64}, 34);
        t->bold = true;
        t->color = kSymbol;
        auto* outline = t->gameObject()->AddComponent<Outline>();
        outline->effectColor = {0.1f, 0.12f, 0.06f, 0.9f};
        outline->effectDistance = {2, -2};
        level.label_Info_Wave = t;
    }
    if (!level.label_Info_Air) {
        Text* t = b.Label("label_Info_Air", root, {0.5f, 0.5f}, {0, 118}, {900, 40}, 24);
        t->color = {0.98f, 0.55f, 0.4f, 1};
        level.label_Info_Air = t;
    }

    // The upper bar.
    if (!level.Panel_Up) {
        RectTransform* up = b.Rect("Panel_Up", root, {0.5f, 1}, {0, 0}, {0, 64}, {0.5f, 1});
        up->anchorMin = {0, 1};
        up->anchorMax = {1, 1};
        b.Bar(up, {0.5f, 0});
        level.Panel_Up = up->gameObject();
        Transform& t = up->transform();
        if (!level.label_Money) level.label_Money = b.Label("label_Money", t, {0, 0.5f}, {130, 0}, {220, 40}, 22, TextAnchor::MiddleLeft);
        if (!level.label_Health) level.label_Health = b.Label("label_Health", t, {0, 0.5f}, {370, 0}, {220, 40}, 22, TextAnchor::MiddleLeft);
        if (!level.label_Wave) level.label_Wave = b.Label("label_Wave", t, {0.5f, 0.5f}, {0, 0}, {280, 40}, 24);
        if (!level.buttonPause)
            level.buttonPause = b.IconButton("buttonPause", t, {1, 0.5f}, {-176, 0}, 52, level.BUTTON_SPRITE_PAUSE_OFF, &EngineLevel::ButtonClick_PAUSE);
        if (!level.buttonSpeed)
            level.buttonSpeed = b.IconButton("buttonSpeed", t, {1, 0.5f}, {-116, 0}, 52, level.BUTTON_SPRITE_SPEED_OFF, &EngineLevel::ButtonClick_SPEED);
        if (!level.buttonOptions)
            level.buttonOptions = b.IconButton("buttonOptions", t, {1, 0.5f}, {-56, 0}, 52, level.BUTTON_SPRITE_OPTIONS_OFF, &EngineLevel::ButtonClick_OPTIONS);
    }

    // The lower bar with the tower buttons, the wave button and the hide-menu button.
    if (!level.Panel_Down) {
        RectTransform* down = b.Rect("Panel_Down", root, {0.5f, 0}, {0, 0}, {0, 96}, {0.5f, 0});
        down->anchorMin = {0, 0};
        down->anchorMax = {1, 0};
        b.Bar(down, {0.5f, 1});
        level.Panel_Down = down->gameObject();
        Transform& t = down->transform();
        if (!level.Panel_Down_Towers) {
            RectTransform* towers = b.Rect("Panel_Down_Towers", t, {0, 0.5f}, {16, 0}, {8 * 84, 84}, {0, 0.5f});
            level.Panel_Down_Towers = towers->gameObject();
            // The slots of the tower buttons, which the tower manager fills.
            for (int i = 0; i < 8; ++i)
                b.Image(b.Rect("Slot " + std::to_string(i + 1), towers->transform(), {0, 0.5f}, {42 + 84.f * i, 0}, {76, 76}),
                        "level_panel_slot")->raycastTarget = false;
        }
        if (!level.buttonWave)
            level.buttonWave = b.IconButton("buttonWave", t, {1, 0.5f}, {-60, 0}, 80, level.BUTTON_SPRITE_WAVE_OFF, &EngineLevel::ButtonClick_WAVE);
        if (!level.Button_HideMenu) {
            level.Button_HideMenu = b.TextButton("Button_HideMenu", t, {0, 0}, {150, 50}, level.label_HideMenu,
                                                 &EngineLevel::PanelWeaponShowHide);
            if (RectTransform* rt = RectTransform::Of(*level.Button_HideMenu->gameObject())) {
                rt->anchorMin = rt->anchorMax = {1, 0.5f};
                rt->anchoredPosition = {-200, 0};
            }
        }
    }

    // The strike panel at the right edge; the strike buttons fill its slots.
    if (!level.Panel_Strike) {
        RectTransform* strike = b.Rect("Panel_Strike", root, {1, 0.5f}, {-8, 16}, {88, 440}, {1, 0.5f});
        b.Image(strike, "level_panel_window");
        level.Panel_Strike = strike->gameObject();
        for (int i = 0; i < 5; ++i)
            b.Image(b.Rect("Slot " + std::to_string(i + 1), strike->transform(), {0.5f, 1}, {0, -48.f - 84.f * i}, {72, 72}),
                    "level_panel_slot")->raycastTarget = false;
    }

    // The compact options panel: the bars' buttons once more, for a layout that hides the bars.
    if (!level.Panel_Down_Options) {
        RectTransform* compact = b.Rect("Panel_Down_Options", root, {1, 0}, {-8, 8}, {264, 68}, {1, 0});
        b.Image(compact, "level_button_plain");
        level.Panel_Down_Options = compact->gameObject();
        Transform& t = compact->transform();
        if (!level.buttonWave2)
            level.buttonWave2 = b.IconButton("buttonWave2", t, {0, 0.5f}, {36, 0}, 56, level.BUTTON_SPRITE_WAVE_OFF, &EngineLevel::ButtonClick_WAVE);
        if (!level.buttonPause2)
            level.buttonPause2 = b.IconButton("buttonPause2", t, {0, 0.5f}, {99, 0}, 52, level.BUTTON_SPRITE_PAUSE_OFF, &EngineLevel::ButtonClick_PAUSE);
        if (!level.buttonSpeed2)
            level.buttonSpeed2 = b.IconButton("buttonSpeed2", t, {0, 0.5f}, {162, 0}, 52, level.BUTTON_SPRITE_SPEED_OFF, &EngineLevel::ButtonClick_SPEED);
        if (!level.buttonOptions2)
            level.buttonOptions2 = b.IconButton("buttonOptions2", t, {0, 0.5f}, {225, 0}, 52, level.BUTTON_SPRITE_OPTIONS_OFF, &EngineLevel::ButtonClick_OPTIONS);
    }
    // Each panel slides off its edge of the screen and back.
    struct Slide {
        const char* flag;
        GameObject* panel;
        Vec2 away;
        bool startsShown;
    };
    auto size = [](GameObject* o) { return RectTransform::Of(*o) ? RectTransform::Of(*o)->sizeDelta : Vec2{}; };
    auto strikeAway = [&](GameObject* o) {
        RectTransform* rt = RectTransform::Of(*o);
        float w = size(o).x + 24;
        return Vec2{rt && rt->anchorMin.x < 0.5f ? -w : w, 0};
    };
    const Slide slides[5] = {
        {"isPanelDown", level.Panel_Down.Get(), {0, -(level.Panel_Down ? size(level.Panel_Down.Get()).y + 24 : 0)}, true},
        {"isPanelTower", level.Panel_Down_Towers.Get(), {0, -160}, true},
        {"isPanelUp", level.Panel_Up.Get(), {0, level.Panel_Up ? size(level.Panel_Up.Get()).y + 24 : 0}, true},
        {"isPanelStrike", level.Panel_Strike.Get(), level.Panel_Strike ? strikeAway(level.Panel_Strike.Get()) : Vec2{}, true},
        {"isPanelRightOptions", level.Panel_Down_Options.Get(),
         {0, -(level.Panel_Down_Options ? size(level.Panel_Down_Options.Get()).y + 24 : 0)}, false},
    };
    for (const Slide& slide : slides) {
        if (!slide.panel || ac.HasParameter(slide.flag)) continue;
        RectTransform* rt = RectTransform::Of(*slide.panel);
        if (!rt) continue;
        std::string path = slide.panel->name();
        for (Transform* t = slide.panel->transform().parent(); t && &t->gameObject() != canvasObject; t = t->parent())
            path = t->gameObject().name() + "/" + path;
        // With canvas animation the panel object stays active and only slides.
        slide.panel->SetActive(true);
        AddPanelLayer(ac, slide.flag, path, rt->anchoredPosition, rt->anchoredPosition + slide.away, slide.startsShown);
    }
    // The tower panel and the shop slide by the same animator; other parts drive them.
    for (const char* flag : {"isPanelRight", "isPanelShop"})
        if (!ac.HasParameter(flag)) ac.AddBool(flag, false);

    // The options panel: a dimmed screen that closes it, and its window of controls.
    if (!level.Panel_Setting) {
        RectTransform* setting = b.Stretch("Panel_Setting", root);
        b.Image(setting, "", {0, 0, 0, 0.55f});
        auto* background = setting->gameObject()->AddComponent<Button>();
        background->transition = Selectable::Transition::None;
        b.Bind(*background, &EngineLevel::ButtonClick_RESUME_BG);
        level.Panel_Setting = setting->gameObject();
        RectTransform* window = b.Rect("Window", setting->transform(), {0.5f, 0.5f}, {0, 0}, {520, 560});
        b.Image(window, "level_panel_window");
        Transform& w = window->transform();
        Text* title = b.Label("Title", w, {0.5f, 1}, {0, -34}, {480, 40}, 28);
        title->bold = true;
        level.label_Options = title;
        if (!level.Button_ResumeGame)
            level.Button_ResumeGame = b.TextButton("Button_ResumeGame", w, {0, 180}, {340, 54}, level.label_ResumeGame,
                                                   &EngineLevel::ButtonClick_RESUME);
        b.TextButton("Button_RestartLevel", w, {0, 116}, {340, 54}, level.label_RestartLevel,
                     &EngineLevel::ButtonClick_RestartLevel);
        if (!level.Button_LoadGame) {
            level.Button_LoadGame = b.TextButton("Button_LoadGame", w, {0, 52}, {340, 54}, level.label_LoadGame, nullptr);
            Ref<EngineLevel> target = b.ref;
            level.Button_LoadGame->onClick.AddListener([target] {
                if (EngineLevel* l = target.Get()) l->ButtonClick_GameLoad();
            });
        }
        b.TextButton("Button_ExitGame", w, {0, -12}, {340, 54}, level.label_ExitGame, &EngineLevel::ButtonClick_ExitGame_UI);

        if (!level.SliderSpeed) {
            RectTransform* track = b.Rect("SliderSpeed", w, {0.5f, 0.5f}, {40, -80}, {280, 10});
            b.Image(track, "", kPlateLight);
            auto* slider = track->gameObject()->AddComponent<Slider>();
            RectTransform* fill = b.Rect("Fill", track->transform(), {0, 0.5f}, {0, 0}, {0, 10}, {0, 0.5f});
            b.Image(fill, "", kActive)->raycastTarget = false;
            slider->fillRect = fill;
            RectTransform* handle = b.Rect("Handle", track->transform(), {0, 0.5f}, {0, 0}, {30, 30});
            b.Image(handle, "button_speed_on")->raycastTarget = false;
            slider->handleRect = handle;
            slider->SetMinValue(2);
            slider->SetMaxValue(4);
            slider->SetWholeNumbers(true);
            slider->SetValueWithoutNotify(2);
            Ref<EngineLevel> target = b.ref;
            slider->onValueChanged.AddListener([target](float) {
                if (EngineLevel* l = target.Get()) l->GameSpeed();
            });
            b.Image(b.Rect("Speed Icon", w, {0.5f, 0.5f}, {-150, -80}, {40, 40}), "button_speed_off")->raycastTarget = false;
            level.SliderSpeed = slider;
        }

        if (!level.PanelOptionsToggle[0]) {
            auto* group = b.Rect("PanelOptionsToggles", w, {0.5f, 0.5f}, {0, -150}, {360, 70})->gameObject()->AddComponent<ToggleGroup>();
            for (int i = 0; i < 3; ++i) {
                Toggle* t = b.CheckToggle("PanelOptionsToggle " + std::to_string(i), group->transform(), {0.5f, 0.5f},
                                          {-116.f + 116.f * i, 0}, {96, 64}, "level_layout_" + std::to_string(i),
                                          "level_toggle_check");
                t->SetGroup(group);
                Ref<EngineLevel> target = b.ref;
                t->onValueChanged.AddListener([target](bool) {
                    if (EngineLevel* l = target.Get()) l->ButtonClick_PanelOptionsToggle();
                });
                level.PanelOptionsToggle[i] = t;
            }
        }
        if (!level.ShowPathToggle) {
            Toggle* t = b.CheckToggle("ShowPathToggle", w, {0.5f, 0.5f}, {-130, -222}, {40, 40}, "level_toggle_box",
                                      "level_toggle_check");
            Ref<EngineLevel> target = b.ref;
            t->onValueChanged.AddListener([target](bool) {
                if (EngineLevel* l = target.Get()) l->ButtonClick_ShowPathToggle();
            });
            level.ShowPathToggle = t;
            if (!level.label_ShowPath)
                level.label_ShowPath = b.Label("label_ShowPath", w, {0.5f, 0.5f}, {40, -222}, {300, 40}, 22, TextAnchor::MiddleLeft);
        }
        setting->gameObject()->SetActive(false);
    }

    // The saved waves: a window over the options panel with the list of saved waves, which the
    // per-wave save fills.
    if (!level.PanelGameLoadWave) {
        RectTransform* panel = b.Stretch("PanelGameLoadWave", root);
        b.Image(panel, "", {0, 0, 0, 0.35f});
        RectTransform* window = b.Rect("Window", panel->transform(), {0.5f, 0.5f}, {0, 0}, {480, 520});
        b.Image(window, "level_panel_window");
        Text* title = b.Label("Title", window->transform(), {0.5f, 1}, {0, -34}, {440, 40}, 26);
        title->bold = true;
        level.label_GameLoadWave = title;
        RectTransform* content = b.Rect("ContentGameLoadWave", window->transform(), {0.5f, 1}, {0, -70}, {420, 400}, {0.5f, 1});
        auto* list = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        list->spacing = 8;
        list->childForceExpandHeight = false;
        level.ContentGameLoadWave = content->gameObject();
        Button* close = b.IconButton("Button_Close", window->transform(), {1, 1}, {-28, -28}, 44, "level_button_close",
                                     &EngineLevel::ButtonClick_RESUME_BG);
        (void)close;
        level.PanelGameLoadWave = panel->gameObject();
        panel->gameObject()->SetActive(false);
    }

    // The black cover of the scene fade, over everything and never in a pointer's way.
    if (!level.ImageBlackBackground) {
        UiImage* black = b.Image(b.Stretch("ImageBlackBackground", root), "", {0, 0, 0, 1});
        black->raycastTarget = false;
        black->gameObject()->AddComponent<UiImageFade>();
        level.ImageBlackBackground = black;
    }
}
