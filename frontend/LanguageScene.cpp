/*
 * Lets the player pick one of five languages and stores the pick in the settings. Build makes the
 * panel with one toggle per offer; Start indexes the toggles by object name and turns on the
 * stored one; Update keeps the OK button in step with the toggle group; ButtonClick_OK writes the
 * choice and has the texts loaded again. The toggle's object name links these steps, and leaving_
 * lets only one fade to the splash begin.
 */
#include "frontend/LanguageScene.h"

#include "core/DataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/FrontEndPictures.h"
#include "frontend/SceneNames.h"

namespace {

// The value kept under this key is a table name such as "German", not the caption.
constexpr const char* kLanguageKey = "LanguageSelected";

// The offered languages: the table name and the language's own name for itself.
struct Offer {
    const char* table;
    const char* caption;
};
// A table name must equal DataManager::AssetName of an entry in xmlLanguage, or OK leaves the
// stored language as it was. Build places the rows 70 apart from 140 down to -140; a sixth would
// be centred at -210, outside the group's height of 360.
constexpr Offer kOffers[] = {
    {"English", "English"},
    {"German", "Deutsch"},
    {"Russian", "Русский"},
    {"Arab", "العربية"},
    {"Farsi", "فارسی"},
};

}  // namespace

void LanguageScene::Start() {
    for (const Ref<Toggle>& ref : ToggleList)
        if (Toggle* t = ref.Get()) {
            const std::string& name = t->gameObject()->name();
            if (!Dictionary_Toggle.emplace(name, ref).second)
                Log::Error("language scene: two toggles are named \"" + name + "\"; the second is left out");
        }
    // With nothing stored, English is turned on; a stored name that has no toggle turns none on.
    std::string stored = SettingsStore::Current().GetString(kLanguageKey, "English");
    if (auto it = Dictionary_Toggle.find(stored); it != Dictionary_Toggle.end())
        if (Toggle* t = it->second.Get()) t->SetIsOn(true);
    if (Button* ok = btnOK.Get()) ok->SetInteractable(false);
    StartRoutine(Init());
}

Routine LanguageScene::Init() {
    co_await WaitForDataManager();
    // The conversion replaces the caption it reads, so a second run would convert text that is
    // already converted.
    if (Text* t = ArabFix.Get()) t->text = DataManager::ConvertLanguageText(t->text);
    if (Text* t = FarsiFix.Get()) t->text = DataManager::ConvertLanguageText(t->text);
    if (Text* t = labelTitle.Get()) t->text = Lang("LABEL_LANGUAGE");
    Reveal();
}

void LanguageScene::Update() {
    ToggleGroup* group = Language_Group.Get();
    if (Button* ok = btnOK.Get()) ok->SetInteractable(group && group->AnyTogglesOn());
    if (Input::GetKeyUp(KeyCode::Escape) && !leaving_) {
        leaving_ = true;
        FadeToScene(SceneNames::SPLASH);
    }
}

void LanguageScene::ButtonClick_OK() {
    ToggleGroup* group = Language_Group.Get();
    Toggle* chosen = group ? group->GetFirstActiveToggle() : nullptr;
    if (!chosen || leaving_) return;
    if (DataManager* dm = dataManager.Get()) {
        const std::string& name = chosen->gameObject()->name();
        // The choice is stored only if a language asset bears its name. Without a match the old
        // setting stays, and the scene still returns to the splash.
        for (const std::string& asset : dm->xmlLanguage) {
            if (DataManager::AssetName(asset) != name) continue;
            SettingsStore& store = SettingsStore::Current();
            store.SetString(kLanguageKey, name);
            store.Save();
            dm->LoadLanguages();
            break;
        }
    }
    leaving_ = true;
    FadeToScene(SceneNames::SPLASH);
}

void LanguageScene::DumpState(nlohmann::json& fields) const {
    FrontEndScene::DumpState(fields);
    nlohmann::json on = nlohmann::json::array();
    for (const Ref<Toggle>& ref : ToggleList)
        if (const Toggle* t = ref.Get(); t && t->isOn()) on.push_back(t->gameObject()->name());
    fields["togglesOn"] = on;
    if (const Button* ok = btnOK.Get()) fields["okInteractable"] = ok->interactable();
}

void LanguageScene::Build() {
    FrontEndLayout ui(SceneNames::LANGUAGE);
    auto* scene = GameObject::Create("LanguageScene")->AddComponent<LanguageScene>();
    Ref<LanguageScene> self(scene);

    RectTransform* window = ui.Window("Panel_Language", ui.root(), {0, 0}, {520, 560});
    Text* title = ui.Label("Title", window->transform(), {0.5f, 1}, {0, -44}, {460, 50}, 30);
    title->text = "LABEL_LANGUAGE";
    scene->labelTitle = title;

    auto* group = ui.Rect("Language_Group", window->transform(), {0.5f, 0.5f}, {0, 10}, {400, 360})
                      ->gameObject()->AddComponent<ToggleGroup>();
    // Allows a state with no toggle on, in which Update keeps OK disabled.
    group->allowSwitchOff = true;
    scene->Language_Group = group;
    float y = 140;
    for (const Offer& offer : kOffers) {
        Ref<Text> caption;
        Toggle* toggle = ui.CheckBox(offer.table, group->transform(), {0.5f, 0.5f}, {0, y}, 300, caption, nullptr);
        toggle->SetGroup(group);
        if (Text* c = caption.Get()) {
            c->text = offer.caption;
            c->fontSize = 26;
        }
        // Compared as std::string, because == on two char pointers would compare addresses.
        if (std::string(offer.table) == "Arab") scene->ArabFix = caption;
        if (std::string(offer.table) == "Farsi") scene->FarsiFix = caption;
        scene->ToggleList.push_back(toggle);
        y -= 70;
    }

    RectTransform* ok = ui.Rect("Button_OK", window->transform(), {0.5f, 0}, {0, 56}, {180, 60});
    ui.Image(ok, FrontEndPictures::BUTTON);
    auto* button = ok->gameObject()->AddComponent<Button>();
    // The handler holds a Ref instead of the raw pointer, so it can test that the scene still
    // exists when the click comes.
    button->onClick.AddListener([self] {
        if (LanguageScene* s = self.Get()) s->ButtonClick_OK();
    });
    // The check picture takes no pointer events, so a click on it reaches the button beneath.
    ui.Image(ui.Rect("Check", ok->transform(), {0.5f, 0.5f}, {0, 0}, {48, 48}), FrontEndPictures::TOGGLE_CHECK)
        ->raycastTarget = false;
    scene->btnOK = button;

    scene->ImageBlackBackground = ui.Cover(scene->labelStartError);
}
