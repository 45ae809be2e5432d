/*
 * Asks the player to rate the game and acts on one of four answers: open the store page, write one
 * of two kinds of mail, or decline. Each button handler first passes through Answer, which accepts
 * a single answer per scene, records it and sends the event. The handler then does its own work
 * and fades to the next scene, in most cases the one stored in the settings. Build creates the
 * window and binds the buttons, and Init fills in the texts before the scene is revealed.
 */
#include "frontend/RateScene.h"

#include "core/DataManager.h"
#include "core/EngineDefine.h"
#include "core/RemoteConfigApp.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/MailLink.h"
#include "frontend/SceneNames.h"
#include "services/Services.h"

void RateScene::Start() {
    SettingsStore& store = SettingsStore::Current();
    // The flag is saved as soon as the scene opens, so it is set whatever the player answers, and
    // even if the game is closed here.
    store.SetInt(EngineDefine::IS_RATE_GAME, 1);
    store.Save();
    Time::SetTimeScale(1);
    StartRoutine(Init());
}

Routine RateScene::Init() {
    // The texts and the reveal wait for the data manager, so the labels are filled before the
    // screen is shown.
    co_await WaitForDataManager();
    InitLang();
    Reveal();
}

void RateScene::InitLang() {
    if (Text* t = labelInfo1.Get()) t->text = Lang("LABEL_RATE");
    // The pairs hold pointers to the label fields, so copying a pair in the loop still reaches the
    // scene's own labels.
    const std::pair<Ref<Text>*, const char*> captions[] = {
        {&LABEL_RATE_BUTTON_IMPROVEMENT, "LABEL_RATE_BUTTON_IMPROVEMENT"},
        {&LABEL_RATE_BUTTON_QUESTIONS, "LABEL_RATE_BUTTON_QUESTIONS"},
        {&LABEL_RATE_BUTTON_NO_THANKS, "LABEL_RATE_BUTTON_NO_THANKS"},
        {&LABEL_RATE_BUTTON_I_LIKE_IT, "LABEL_RATE_BUTTON_I_LIKE_IT"},
    };
    for (auto [label, key] : captions)
        if (Text* t = label->Get()) t->text = Lang(key);
}

void RateScene::Update() {
    // Escape counts as declining and passes the same guard, so pressing it after a button has no
    // effect.
    if (Input::GetKeyUp(KeyCode::Escape)) ButtonClick_NO_THANKS();
}

// Returns true once at most. A handler must stop on false, or a second click during the fade would
// open another link or start another fade. Answers before the scene has started are refused
// without using up the one allowed.
bool RateScene::Answer(const char* word) {
    if (leaving_ || !isStarted()) return false;
    leaving_ = true;
    answer_ = word;
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p["ButtonClick"] = word;
    SendEvent("RateScene", p, RemoteConfigApp::AnalitycsConfig.le_RateScene, RemoteConfigApp::AnalitycsConfig.le_engine_RateScene);
    return true;
}

void RateScene::ButtonClick_I_LIKE_IT() {
    if (!Answer("I_LIKE_IT")) return;
    MailLink::OpenLink(MailLink::STORE_PAGE);
    EndScene();
}

void RateScene::ButtonClick_QUESTIONS() {
    if (!Answer("QUESTIONS")) return;
    DataManager* dm = dataManager.Get();
    // Without a data manager the mail still opens, with an empty body.
    MailLink::SendEmail(MailLink::SUPPORT_EMAIL, "Questions and suggestions", dm ? dm->GetSupportData() : "");
    EndScene();
}

void RateScene::ButtonClick_IMPROVEMENT() {
    if (!Answer("IMPROVEMENT")) return;
    DataManager* dm = dataManager.Get();
    const std::string product = Services::HasCurrent() ? Services::Current().Device().Facts().productName : "";
    MailLink::SendEmail(MailLink::SUPPORT_EMAIL, "It needs improvement - " + product, dm ? dm->GetSupportData() : "");
    // This answer goes straight to the level map, while the other three follow the stored scene
    // through EndScene.
    FadeToScene(SceneNames::LEVEL_MAP);
}

void RateScene::ButtonClick_NO_THANKS() {
    if (!Answer("NO_THANKS")) return;
    EndScene();
}

void RateScene::EndScene() {
    SettingsStore& store = SettingsStore::Current();
    // The level map is the default when no scene was stored. The stored name is passed through
    // ReturnSceneOf before it is used as the target.
    const std::string stored = store.GetString(EngineDefine::RATE_NEXT_SCENE, SceneNames::LEVEL_MAP);
    FadeToScene(SceneNames::ReturnSceneOf(stored));
}

void RateScene::DumpState(nlohmann::json& fields) const {
    FrontEndScene::DumpState(fields);
    fields["answer"] = answer_;
}

void RateScene::Build() {
    FrontEndLayout ui(SceneNames::RATE);
    auto* scene = GameObject::Create("RateScene")->AddComponent<RateScene>();
    Ref<RateScene> self(scene);
    auto call = [self](void (RateScene::*handler)()) {
        return [self, handler] {
            if (RateScene* s = self.Get()) (s->*handler)();
        };
    };
    RectTransform* window = ui.Window("Panel_Rate", ui.root(), {0, 0}, {760, 560});
    Text* question = ui.Label("labelInfo1", window->transform(), {0.5f, 1}, {0, -90}, {680, 120}, 28);
    question->wrap = true;
    scene->labelInfo1 = question;
    // Within Build the name Answer means this row type and hides the method of the same name.
    struct Answer {
        const char* name;
        Ref<Text> RateScene::*label;
        void (RateScene::*handler)();
    };
    const Answer answers[] = {
        {"Button_I_LIKE_IT", &RateScene::LABEL_RATE_BUTTON_I_LIKE_IT, &RateScene::ButtonClick_I_LIKE_IT},
        {"Button_IMPROVEMENT", &RateScene::LABEL_RATE_BUTTON_IMPROVEMENT, &RateScene::ButtonClick_IMPROVEMENT},
        {"Button_QUESTIONS", &RateScene::LABEL_RATE_BUTTON_QUESTIONS, &RateScene::ButtonClick_QUESTIONS},
        {"Button_NO_THANKS", &RateScene::LABEL_RATE_BUTTON_NO_THANKS, &RateScene::ButtonClick_NO_THANKS},
    };
    // The four buttons stand at 20, -52, -124 and -196. With a height of 58 and a step of 72, 14
    // units stay free between them.
    float y = 20;
    for (const Answer& a : answers) {
        ui.PlateButton(a.name, window->transform(), {0.5f, 0.5f}, {0, y}, {480, 58}, scene->*a.label, call(a.handler));
        y -= 72;
    }
    scene->ImageBlackBackground = ui.Cover(scene->labelStartError);
}
