#include "level/LevelDisplay.h"

#include <string>

#include "core/ButtonScaleEffect.h"
#include "core/ButtonSound.h"
#include "core/EngineAudio.h"
#include "core/FramesPerSecond.h"
#include "engine/GameObject.h"
#include "engine/scene/AudioSource.h"
#include "engine/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"
#include "level/LevelPanelsScene.h"
#include "level/UiImageFade.h"

namespace {

const Color kBar{0.07f, 0.09f, 0.11f, 0.78f};
const Color kOutline{0.09f, 0.1f, 0.08f, 0.9f};
const Color kGold{1.f, 0.84f, 0.3f, 1};
const Color kWhite{0.97f, 0.97f, 0.95f, 1};

// ---- pictures: round buttons and small icons, lit from the upper left ----

Image RoundButton(Color face, const std::function<void(Painter&, float)>& icon) {
    constexpr int size = 128;
    Painter p(size, size);
    float c = size / 2.f;
    p.Shadow(Shape::Circle({c, c}, 56), {3, 4}, 5, Color(0, 0, 0, 0.45f));
    p.Fill(Shape::Circle({c, c}, 56), Paint::Radial({c - 18, c - 18}, 80, face, Color(face.r * 0.6f, face.g * 0.6f, face.b * 0.6f, 1)));
    p.Outline(Shape::Circle({c, c}, 56), 4, kOutline);
    p.Outline(Shape::Circle({c, c}, 50), 2, Color(1, 1, 1, 0.25f));
    icon(p, c);
    return p.Finish();
}

void WaveIcon(Painter& p, float c, Color color) {
    // Two arrowheads: the next wave, now.
    for (float dx : {-14.f, 12.f})
        p.Fill(Shape::Polygon({{c + dx - 14, c - 22}, {c + dx + 14, c}, {c + dx - 14, c + 22}}), color);
}

Image Coin() {
    Painter p(64, 64);
    p.Fill(Shape::Circle({32, 32}, 26), Paint::Radial({24, 24}, 36, Color(1, 0.93f, 0.5f, 1), Color(0.8f, 0.55f, 0.1f, 1)));
    p.Outline(Shape::Circle({32, 32}, 26), 3, kOutline);
    p.Outline(Shape::Circle({32, 32}, 18), 2.5f, Color(0.75f, 0.5f, 0.1f, 0.9f));
    return p.Finish();
}

Image Heart() {
    Painter p(64, 64);
    Shape heart = Shape::Polygon({{32, 56}, {8, 30}, {6, 20}, {12, 10}, {22, 8}, {32, 17}, {42, 8}, {52, 10}, {58, 20},
                                  {56, 30}});
    p.Fill(heart, Paint::Radial({22, 18}, 44, Color(1, 0.45f, 0.42f, 1), Color(0.6f, 0.06f, 0.08f, 1)));
    p.Outline(heart, 3, kOutline);
    return p.Finish();
}

// ---- building ----

RectTransform* Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// A rectangle that stretches over its parent, inset by the given margins.
RectTransform* Stretch(const std::string& name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = {0, 0};
    return rt;
}

UiImage* Picture(RectTransform* rt, const std::string& sprite, Color color = Color::White()) {
    auto* image = rt->gameObject()->AddComponent<UiImage>();
    image->sprite = sprite;
    image->color = color;
    return image;
}

Text* Label(RectTransform* rt, float size, Color color, TextAnchor alignment, bool bold = true) {
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = size;
    text->color = color;
    text->alignment = alignment;
    text->bold = bold;
    auto* shadow = rt->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = Color(0, 0, 0, 0.7f);
    shadow->effectDistance = {2, -2};
    return text;
}

Button* RoundControl(RectTransform* rt, const std::string& sprite, std::function<void()> onClick) {
    Picture(rt, sprite);
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// A handler of the level engine, called while the engine is there.
std::function<void()> Call(EngineLevel& level, void (EngineLevel::*handler)()) {
    Ref<EngineLevel> target = &level;
    return [target, handler] {
        if (EngineLevel* l = target.Get()) (l->*handler)();
    };
}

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

// The path of a panel from the canvas, as the animator names its targets.
std::string PathBelow(GameObject& panel, const GameObject& canvas) {
    std::string path = panel.name();
    for (Transform* t = panel.transform().parent(); t && &t->gameObject() != &canvas; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// The slots of buttons that another manager fills (towers, strikes): plain framed squares.
void Slots(Transform& parent, int count, Vec2 anchor, Vec2 first, Vec2 step, float size) {
    for (int i = 0; i < count; ++i) {
        RectTransform* slot = Box("Slot " + std::to_string(i + 1), parent, anchor, {0.5f, 0.5f},
                                  {first.x + step.x * float(i), first.y + step.y * float(i)}, {size, size});
        Picture(slot, "level_panel_slot")->raycastTarget = false;
    }
}

}  // namespace

void LevelDisplay::RegisterSprites() {
    // The plates and slots shared with the options panel.
    RegisterLevelPanelSprites();
    SpriteLibrary& library = Sprites::Library();
    const Color green{0.3f, 0.72f, 0.28f, 1}, grey{0.45f, 0.47f, 0.48f, 1}, blue{0.24f, 0.45f, 0.7f, 1},
        amber{0.9f, 0.6f, 0.16f, 1};
    library.Register("button_wave_off", [=] { return RoundButton(green, [](Painter& p, float c) { WaveIcon(p, c, kWhite); }); });
    library.Register("button_wave_on", [=] {
        return RoundButton(grey, [](Painter& p, float c) { WaveIcon(p, c, Color(0.8f, 0.8f, 0.8f, 0.8f)); });
    });
    library.Register("button_pause_off", [=] {
        return RoundButton(blue, [](Painter& p, float c) {
            p.Fill(Shape::RoundedRect({c - 20, c - 22, 13, 44}, 3), kWhite);
            p.Fill(Shape::RoundedRect({c + 7, c - 22, 13, 44}, 3), kWhite);
        });
    });
    library.Register("button_pause_on", [=] {
        return RoundButton(amber, [](Painter& p, float c) {
            p.Fill(Shape::Polygon({{c - 14, c - 24}, {c + 22, c}, {c - 14, c + 24}}), kWhite);
        });
    });
    auto menuLines = [](Painter& p, float c) {
        for (float dy : {-16.f, 0.f, 16.f}) p.Fill(Shape::RoundedRect({c - 22, c + dy - 4, 44, 8}, 4), kWhite);
    };
    library.Register("button_options_off", [=] { return RoundButton(blue, menuLines); });
    library.Register("button_options_on", [=] { return RoundButton(amber, menuLines); });
    // A speedometer: its dial, the needle to the upper right and the hub.
    auto gauge = [](Painter& p, float c) {
        p.Outline(Shape::Circle({c, c + 4}, 26), 6, kWhite);
        p.Fill(Shape::Line({c, c + 4}, {c + 16, c - 14}, 7), kWhite);
        p.Fill(Shape::Circle({c, c + 4}, 7), kWhite);
    };
    library.Register("button_speed_off", [=] { return RoundButton(blue, gauge); });
    library.Register("button_speed_on", [=] { return RoundButton(amber, gauge); });
    library.Register("icon_money", Coin);
    library.Register("icon_health", Heart);
}

void LevelDisplay::Build(EngineLevel& level) {
    RegisterSprites();
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->matchWidthOrHeight = 0.5f;
    canvasObject->AddComponent<RectTransform>();
    level.hud.CanvasAC = canvasObject->AddComponent<Animator>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Transform& root = canvasObject->transform();
    EngineLevel* l = &level;

    // The upper bar: money, health, the wave, speed, options and pause.
    RectTransform* up = Box("Panel_Up", root, {0.5f, 1}, {0.5f, 1}, {0, 0}, {1280, 60});
    up->anchorMin = {0, 1};
    up->anchorMax = {1, 1};
    up->sizeDelta = {0, 60};
    Picture(up, "", kBar)->raycastTarget = false;
    level.hud.Panel_Up = up->gameObject();
    Picture(Box("icon_money", up->transform(), {0, 0.5f}, {0.5f, 0.5f}, {34, 0}, {38, 38}), "icon_money");
    level.hud.label_Money = Label(Box("label_Money", up->transform(), {0, 0.5f}, {0, 0.5f}, {60, 0}, {170, 44}), 28, kGold,
                              TextAnchor::MiddleLeft);
    Picture(Box("icon_health", up->transform(), {0, 0.5f}, {0.5f, 0.5f}, {250, 0}, {36, 36}), "icon_health");
    level.hud.label_Health = Label(Box("label_Health", up->transform(), {0, 0.5f}, {0, 0.5f}, {276, 0}, {240, 44}), 28,
                               kWhite, TextAnchor::MiddleLeft);
    level.hud.label_Wave =
        Label(Box("label_Wave", up->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {320, 44}), 30, kWhite,
              TextAnchor::MiddleCenter);
    level.hud.label_Time =
        Label(Box("label_Time", up->transform(), {1, 0.5f}, {1, 0.5f}, {-186, 0}, {120, 40}), 22, kWhite,
              TextAnchor::MiddleRight, false);
    level.hud.label_Time->gameObject()->SetActive(false);
    level.hud.buttonPause = RoundControl(Box("buttonPause", up->transform(), {1, 0.5f}, {0.5f, 0.5f}, {-36, 0}, {50, 50}),
                                     level.BUTTON_SPRITE_PAUSE_OFF, [l] { l->ButtonClick_PAUSE(); });
    level.hud.buttonOptions = RoundControl(Box("buttonOptions", up->transform(), {1, 0.5f}, {0.5f, 0.5f}, {-94, 0}, {50, 50}),
                                       level.BUTTON_SPRITE_OPTIONS_OFF, [l] { l->ButtonClick_OPTIONS(); });
    level.hud.buttonSpeed = RoundControl(Box("buttonSpeed", up->transform(), {1, 0.5f}, {0.5f, 0.5f}, {-152, 0}, {50, 50}),
                                     level.BUTTON_SPRITE_SPEED_OFF, [l] { l->ButtonClick_SPEED(); });

    // The lower bar: the tower buttons' slots, the hide-menu button and the wave button, lined up
    // from the lower right corner. The bar has no plate of its own: the map shows between its
    // controls, and its lower left corner stays free for the path preview's clear button.
    RectTransform* down = Box("Panel_Down", root, {0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 96});
    down->anchorMin = {0, 0};
    down->anchorMax = {1, 0};
    level.hud.Panel_Down = down->gameObject();
    RectTransform* towers = Box("Panel_Down_Towers", down->transform(), {1, 0.5f}, {1, 0.5f}, {-304, 0}, {8 * 84, 84});
    level.hud.Panel_Down_Towers = towers->gameObject();
    Slots(towers->transform(), 8, {0, 0.5f}, {42, 0}, {84, 0}, 76);
    // The hide-menu button stays on the canvas itself, in its place beside the wave button, so
    // that it is there to show the menu again in every layout that hides the lower bar.
    RectTransform* hide = Box("Button_HideMenu", root, {1, 0}, {0.5f, 0.5f}, {-232, 48}, {150, 50});
    Picture(hide, "level_button_plain");
    level.hud.Button_HideMenu = hide->gameObject()->AddComponent<Button>();
    level.hud.Button_HideMenu->onClick.AddListener(Call(level, &EngineLevel::PanelWeaponShowHide));
    level.hud.label_HideMenu = Label(Box("label_HideMenu", hide->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 50}),
                                 20, kWhite, TextAnchor::MiddleCenter);
    level.hud.label_HideMenu->raycastTarget = false;
    level.hud.buttonWave = RoundControl(Box("buttonWave", down->transform(), {1, 0}, {0.5f, 0.5f}, {-72, 72}, {112, 112}),
                                    level.BUTTON_SPRITE_WAVE_OFF, [l] { l->ButtonClick_WAVE(); });

    // The strike panel at the right edge; the strike buttons fill its slots.
    RectTransform* strike = Box("Panel_Strike", root, {1, 0.5f}, {1, 0.5f}, {-8, 16}, {88, 440});
    Picture(strike, "level_panel_window");
    level.hud.Panel_Strike = strike->gameObject();
    Slots(strike->transform(), 5, {0.5f, 1}, {0, -48}, {0, -84}, 72);

    // The compact options panel: the bars' buttons once more, for a layout that hides the bars.
    // It takes the place of the tower buttons, left of the hide-menu button.
    RectTransform* compact = Box("Panel_Down_Options", root, {1, 0}, {1, 0}, {-316, 14}, {264, 68});
    Picture(compact, "level_button_plain");
    level.hud.Panel_Down_Options = compact->gameObject();
    Transform& c = compact->transform();
    level.hud.buttonWave2 = RoundControl(Box("buttonWave2", c, {0, 0.5f}, {0.5f, 0.5f}, {36, 0}, {56, 56}),
                                     level.BUTTON_SPRITE_WAVE_OFF, [l] { l->ButtonClick_WAVE(); });
    level.hud.buttonPause2 = RoundControl(Box("buttonPause2", c, {0, 0.5f}, {0.5f, 0.5f}, {99, 0}, {52, 52}),
                                      level.BUTTON_SPRITE_PAUSE_OFF, [l] { l->ButtonClick_PAUSE(); });
    level.hud.buttonSpeed2 = RoundControl(Box("buttonSpeed2", c, {0, 0.5f}, {0.5f, 0.5f}, {162, 0}, {52, 52}),
                                      level.BUTTON_SPRITE_SPEED_OFF, [l] { l->ButtonClick_SPEED(); });
    level.hud.buttonOptions2 = RoundControl(Box("buttonOptions2", c, {0, 0.5f}, {0.5f, 0.5f}, {225, 0}, {52, 52}),
                                        level.BUTTON_SPRITE_OPTIONS_OFF, [l] { l->ButtonClick_OPTIONS(); });

    // Each panel slides off its edge of the screen and back; with canvas animation the panel
    // objects stay active and only slide (the set-up makes the compact panel active then). The
    // compact options panel starts hidden.
    struct Slide {
        const char* flag;
        RectTransform* panel;
        Vec2 away;
        bool startsShown;
    };
    const Slide slides[5] = {
        {"isPanelDown", down, {0, -(96 + 24)}, true},
        {"isPanelTower", towers, {0, -160}, true},
        {"isPanelUp", up, {0, 60 + 24}, true},
        {"isPanelStrike", strike, {88 + 24, 0}, true},
        {"isPanelRightOptions", compact, {0, -(68 + 24)}, false},
    };
    for (const Slide& slide : slides)
        AddPanelLayer(*level.hud.CanvasAC, slide.flag, PathBelow(*slide.panel->gameObject(), *canvasObject),
                      slide.panel->anchoredPosition, slide.panel->anchoredPosition + slide.away, slide.startsShown);
    // The tower panel and the shop slide by the same animator; other parts drive them.
    for (const char* flag : {"isPanelRight", "isPanelShop"}) level.hud.CanvasAC->AddBool(flag, false);
    level.hud.Panel_Down_Options->SetActive(false);

    // The wave loop's information; the wave label shows the high score at a victory.
    level.hud.label_Info_Wave = Label(Box("label_Info_Wave", root, {0.5f, 1}, {0.5f, 1}, {0, -84}, {1000, 48}), 30, kWhite,
                                  TextAnchor::MiddleCenter);
    level.hud.label_Info_Air = Label(Box("label_Info_Air", root, {0.5f, 1}, {0.5f, 1}, {0, -130}, {1000, 40}), 26,
                                 Color(1, 0.45f, 0.3f, 1), TextAnchor::MiddleCenter);
    level.hud.label_Info_Wave->raycastTarget = false;
    level.hud.label_Info_Air->raycastTarget = false;

    // The frame-rate panel, shown with the player's option.
    RectTransform* fps = Box("Panel_FPS", root, {1, 1}, {1, 1}, {-12, -70}, {150, 124});
    level.hud.Panel_FPS = fps->gameObject();
    Ref<Text>* fpsLabels[] = {&level.hud.label_FPS, &level.hud.label_FPS_MIN, &level.hud.label_FPS_MAX, &level.hud.label_FPS_AVG};
    const char* fpsNames[] = {"label_FPS", "label_FPS_MIN", "label_FPS_MAX", "label_FPS_AVG"};
    for (int i = 0; i < 4; ++i)
        *fpsLabels[i] = Label(Box(fpsNames[i], fps->transform(), {1, 1}, {1, 1}, {0, -24.f * i}, {150, 24}), 18, kWhite,
                              TextAnchor::MiddleRight, false);
    // The measured rate with two decimals, refreshed every half second of game time.
    Label(Box("label_FramesPerSecond", fps->transform(), {1, 1}, {1, 1}, {0, -96}, {150, 24}), 18, kGold,
          TextAnchor::MiddleRight, false)
        ->gameObject()
        ->AddComponent<FramesPerSecond>();
}

void LevelDisplay::BuildCover(EngineLevel& level) {
    GameObject* canvasObject = level.hud.CanvasAC ? level.hud.CanvasAC->gameObject() : nullptr;
    if (!canvasObject) {
        Log::Error("level \"" + level.CurrentLevelName + "\": no display canvas for the black cover; the scene fades without it");
        return;
    }
    // The black cover of the scene fades, over everything and never in a pointer's way.
    RectTransform* black = Stretch("ImageBlackBackground", canvasObject->transform(), {0, 0}, {1, 1});
    level.hud.ImageBlackBackground = Picture(black, "", Color::Black());
    level.hud.ImageBlackBackground->raycastTarget = false;
    black->gameObject()->AddComponent<UiImageFade>();
}

void LevelDisplay::AddPressFeedback(EngineLevel& level) {
    GameObject* canvasObject = level.hud.CanvasAC ? level.hud.CanvasAC->gameObject() : nullptr;
    if (!canvasObject) return;
    AudioSource* sound = nullptr;
    if (GameObject* holder = GameObject::FindWithTag("EngineAudio"))
        if (EngineAudio* audio = holder->GetComponent<EngineAudio>()) sound = audio->UIButton.Get();
    for (Button* button : canvasObject->GetComponentsInChildren<Button>(true)) {
        // A button without a look of its own (a dimmed screen that closes its panel) gets neither.
        if (button->transition == Selectable::Transition::None) continue;
        GameObject* object = button->gameObject();
        if (!object->GetComponent<ButtonSound>()) {
            auto* press = object->AddComponent<ButtonSound>();
            press->Btn = button;
            press->ButtonDownSound = sound;
        }
        if (!object->GetComponent<ButtonScaleEffect>()) object->AddComponent<ButtonScaleEffect>();
    }
}
