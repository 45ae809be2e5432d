/*
 * Supplies simple replacement scenes for front-end names that have no scene registered yet. Each
 * one shows its own name and a button that leads back to a level. Registration only stores a
 * builder, and the objects are created when that builder runs.
 */
#include "level/StandInFrontEndScenes.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/LevelPanelsScene.h"

namespace {

// Serves both as the scene to load and as the button's caption, so the two cannot drift apart.
constexpr const char* kBackLevel = "Level 01";

// The stand-in scene builder: the scene's name in the middle and a button that loads "Level 01".
void BuildStandInScene(const std::string& name) {
    // Done before the back button below refers to its sprite by name.
    RegisterLevelPanelSprites();
    // The scene creates its own event system, on which the button's clicks depend.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* backdrop = GameObject::Create("Backdrop", &canvasObject->transform())->AddComponent<RectTransform>();
    backdrop->Stretch();
    backdrop->gameObject()->AddComponent<UiImage>()->color = {0.2f, 0.26f, 0.15f, 1};

    auto* title = GameObject::Create("Title", &canvasObject->transform())->AddComponent<RectTransform>();
    title->anchoredPosition = {0, 80};
    title->sizeDelta = {900, 80};
    Text* text = title->gameObject()->AddComponent<Text>();
    text->text = name;
    text->fontSize = 44;
    text->bold = true;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {0.93f, 0.9f, 0.76f, 1};
    text->raycastTarget = false;

    auto* back = GameObject::Create("Button_Back", &canvasObject->transform())->AddComponent<RectTransform>();
    back->anchoredPosition = {0, -40};
    back->sizeDelta = {320, 64};
    back->gameObject()->AddComponent<UiImage>()->sprite = "level_button_plain";
    auto* button = back->gameObject()->AddComponent<Button>();
    // The level is looked up by name at the click, so it must be registered by then, not when this
    // scene is built.
    button->onClick.AddListener([] { SceneManager::LoadScene(kBackLevel); });
    auto* label = GameObject::Create("Label", &back->transform())->AddComponent<RectTransform>();
    label->sizeDelta = {320, 64};
    Text* labelText = label->gameObject()->AddComponent<Text>();
    labelText->text = kBackLevel;
    labelText->fontSize = 26;
    labelText->alignment = TextAnchor::MiddleCenter;
    labelText->color = {0.93f, 0.9f, 0.76f, 1};
    // The label is as large as the button, so it is kept out of raycasts to let clicks reach the
    // button.
    labelText->raycastTarget = false;
}

}  // namespace

void RegisterStandInFrontEndScenes() {
    // A name already registered keeps its scene, so real scenes must be registered before this
    // call to take precedence. The lambda copies the pointer, which stays valid after the loop
    // because it points to a string literal.
    for (const char* name : {"RateScene", "LevelScene"})
        if (!SceneManager::Exists(name)) SceneManager::Register(name, [name] { BuildStandInScene(name); });
}
