/*
 * Builds the developer canvas in code, with two red labels and a column of four buttons that call
 * the level engine's handlers. The button strip is created inactive, and a component on the canvas
 * object decides later whether to show it. That component waits until the level engine has started
 * and then reads the player record once.
 */
#include "level/LevelDeveloperPanel.h"

#include <functional>
#include <string>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"

namespace {

RectTransform* Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rt = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
    // One value serves as both anchors and as the pivot, so a box hangs by the matching point of
    // its parent: anchor (0, 1) with position (12, -70) puts its upper left corner 12 right of and
    // 70 below the parent's.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Text* Caption(RectTransform* rt, const std::string& text, float size, Color color) {
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->bold = true;
    label->color = color;
    label->alignment = TextAnchor::MiddleCenter;
    // Keeps the text from catching the press meant for the button beneath it.
    label->raycastTarget = false;
    return label;
}

}  // namespace

void BuildLevelDeveloperPanel(EngineLevel& level) {
    GameObject* canvasObject = GameObject::Create("CanvasDeveloper");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 5;
    canvasObject->AddComponent<RectTransform>();
    Transform& root = canvasObject->transform();
    const Color red{0.95f, 0.25f, 0.2f, 1};
    // A label the level already has is kept; only a missing one is built.
    if (!level.hud.label_GameLog) level.hud.label_GameLog = Caption(Box("label_GameLog", root, {0, 1}, {12, -70}, {90, 26}), "LOG", 20, red);
    if (!level.hud.label_GameReplay)
        level.hud.label_GameReplay = Caption(Box("label_GameReplay", root, {0, 1}, {108, -70}, {120, 26}), "REPLAY", 20, red);

    RectTransform* strip = Box("DeveloperButtons", root, {0, 0.5f}, {8, 0}, {170, 196});
    // The listeners hold this reference and not the bare pointer, so a press after the engine is
    // gone does nothing.
    Ref<EngineLevel> target = &level;
    struct Entry {
        const char* name;
        const char* text;
        void (EngineLevel::*handler)();
    };
    const Entry entries[] = {
        {"Button_GameLog", "Log", &EngineLevel::ButtonClick_GameLog},
        {"Button_GameReplay", "Replay", &EngineLevel::ButtonClick_GameReplay},
        {"Button_RestoreSaveReplay", "Restore saves", &EngineLevel::ButtonClick_RestoreSaveReplay},
        {"Button_DeleteSaveReplay", "Delete saves", &EngineLevel::ButtonClick_DeleteSaveReplay},
    };
    // The rows are centred at 75, 25, -25 and -75. At 40 high they reach from 95 to -95, which
    // just fits the strip's height of 196; another button needs both numbers changed.
    float y = 75;
    for (const Entry& e : entries) {
        RectTransform* rt = Box(e.name, strip->transform(), {0.5f, 0.5f}, {0, y}, {160, 40});
        rt->pivot = {0.5f, 0.5f};
        auto* image = rt->gameObject()->AddComponent<UiImage>();
        image->color = Color(0.15f, 0.15f, 0.18f, 0.85f);
        auto* button = rt->gameObject()->AddComponent<Button>();
        // Copied out because the listener outlives the local table of entries.
        auto handler = e.handler;
        button->onClick.AddListener([target, handler] {
            if (EngineLevel* l = target.Get()) (l->*handler)();
        });
        Caption(Box("Label", rt->transform(), {0.5f, 0.5f}, {0, 0}, {150, 36}), e.text, 18, Color::White());
        y -= 50;
    }
    // Only the strip is switched off. The canvas object stays active, so the component added to it
    // next can start and the labels are not hidden with the buttons.
    strip->gameObject()->SetActive(false);
    canvasObject->AddComponent<LevelDeveloperPanel>()->Buttons = strip->gameObject();
}

void LevelDeveloperPanel::Start() {
    StartRoutine(Init());
}

// The engine is looked up anew each frame, since it may not be registered yet when this starts.
Routine LevelDeveloperPanel::Init() {
    while (!Managers::engineLevel || Managers::engineLevel->status() != ManagerStatus::Started) co_await Wait::Frame();
    DataManager* dm = Managers::dataManager.Get();
    // Without a data manager the buttons stay hidden. The switch is read this once, so changing it
    // later does not move the strip.
    if (GameObject* buttons = Buttons.Get()) buttons->SetActive(dm && dm->UserData.GameLogReplay);
}
