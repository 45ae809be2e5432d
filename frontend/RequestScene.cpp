/*
 * Lays out a one-window form, fills it and collects the answer. Build creates the list area, the
 * gender toggles and the OK button and stores them in the scene's references; Start then launches
 * Init, which adds one button per year. The chosen year does not pass through this class: the year
 * buttons write it to the static SelectedButtonBirthYear::BirthYear, and ButtonClick_OK reads it
 * there, while the gender is read from the toggles at the click. The button template has to be
 * registered before Init runs, because Init creates the buttons by template name.
 */
#include "frontend/RequestScene.h"

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/RemoteConfigApp.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/FrontEndPictures.h"
#include "frontend/SceneNames.h"
#include "frontend/SelectedButtonBirthYear.h"
#include "services/Services.h"

namespace {

// Gives Init both the loop bound and the content height. With no current Services it answers 2025,
// so the list can be built without a device to ask.
int CurrentYear() {
    return Services::HasCurrent() ? Services::Current().Device().Year() : 2025;
}

}  // namespace

const char* RequestScene::GenderName(Gender gender) {
    switch (gender) {
        case Gender::Male: return "Male";
        case Gender::Female: return "Female";
        case Gender::Unknown: return "Unknown";
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast.
    return "Unknown";
}

void RequestScene::Start() {
    // The shared previous year belongs to the buttons of an earlier visit; this visit starts
    // with none shown as chosen.
    SelectedButtonBirthYear::btnPrev = nullptr;
    StartRoutine(Init());
}

Routine RequestScene::Init() {
    co_await WaitForDataManager();
    InitLang();
    // Counts years, not buttons, so it runs slightly over the list: for 2025 it is 125, while the
    // loop below makes 122 buttons, 1900 to 2021.
    const float rows = static_cast<float>(CurrentYear() - FIRST_YEAR);
    RectTransform* content = ContentBirthYearButtons.Get();
    for (int year = FIRST_YEAR; year < CurrentYear() - 3; ++year) {
        GameObject* button = Templates::Instantiate(BirthYearButtonTemplate, {0, 0}, 0, content ? &content->transform() : nullptr);
        // A template that cannot be instantiated ends the list at once; years_ then holds the
        // number of buttons really made.
        if (!button) break;
        // The name is the button's data: SelectedButtonBirthYear shows it as the caption and
        // parses it as the year, so it must stay a plain number.
        button->SetName(std::to_string(year));
        button->transform().SetLocalScale({1, 1});
        ++years_;
    }
    if (content) {
        // Four buttons share a row (0.25) and a row takes 70 units, the grid's cell height of 60
        // plus its spacing of 10. For 2025 this gives 125 * 0.25 * 70 = 2187.5, enough for the 31
        // rows that 122 buttons fill. Change it together with the grid in Build.
        const float height = rows * 0.25f * 70;
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
        // The content's anchors span the view's width, so a zero delta means exactly as wide as
        // the view.
        content->sizeDelta.x = 0;
    }
    if (Scrollbar* bar = ScrollbarBirthYearButtons.Get()) bar->SetValue(0);
    if (ScrollRect* scroll = ScrollBirthYearButtons.Get()) scroll->SetVerticalNormalizedPosition(0);
    Reveal();
}

void RequestScene::InitLang() {
    // The table holds pointers to the Ref members, so the loop reads the scene's own references; a
    // label that is not set is skipped.
    const std::pair<Ref<Text>*, const char*> captions[] = {
        {&LabelDesc, "LABEL_BIRTH_YEAR_DESC"}, {&LabelFemale, "LABEL_GENDER_FEMALE"}, {&LabelMale, "LABEL_GENDER_MALE"},
        {&LabelUnknown, "LABEL_GENDER_UNKNOWN"}, {&LabelInfo, "LABEL_INFO"},         {&LabelGenderDesc, "LABEL_GENDER_DESC"},
    };
    for (auto [label, key] : captions)
        if (Text* t = label->Get()) t->text = Lang(key);
}

// Ignores clicks before the scene has started and any after the first accepted one, so the answer
// is stored and the fade begun once.
void RequestScene::ButtonClick_OK() {
    if (leaving_ || !isStarted()) return;
    leaving_ = true;
    Gender gender = Gender::Unknown;
    if (Toggle* t = Gender_Female.Get(); t && t->isOn()) gender = Gender::Female;
    // Male is tested last and would win if both were on. With neither on, whether Unknown is
    // ticked or nothing is, the gender stays Unknown.
    if (Toggle* t = Gender_Male.Get(); t && t->isOn()) gender = Gender::Male;
    // The up_ flags decide only what is reported to analytics; the settings are written whatever
    // they say.
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    if (config.up_gender && Services::HasCurrent())
        Services::Current().Analytics().SetUserProperty("gender", GenderName(gender));
    SettingsStore& store = SettingsStore::Current();
    store.SetString(DataManagerDefine::STR_REQUEST_GENDER, GenderName(gender));
    store.Save();
    // Year 0 means no choice: nothing is reported or written for it, and a birth year already in
    // the settings stays as it was.
    if (const int year = SelectedButtonBirthYear::BirthYear; year != 0) {
        if (config.up_BirthYear && Services::HasCurrent()) Services::Current().Analytics().SetUserProperty("BirthYear", year);
        store.SetString(DataManagerDefine::STR_REQUEST_BIRTH_YEAR, std::to_string(year));
        store.Save();
    }
    FadeToScene(SceneNames::SPLASH);
}

void RequestScene::DumpState(nlohmann::json& fields) const {
    FrontEndScene::DumpState(fields);
    fields["years"] = years_;
    fields["BirthYear"] = SelectedButtonBirthYear::BirthYear;
    if (const RectTransform* c = ContentBirthYearButtons.Get()) fields["contentHeight"] = c->sizeDelta.y;
}

void RequestScene::RegisterTemplates() {
    Templates::Register("BirthYearButton", [](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->sizeDelta = {120, 56};
        auto* image = root.AddComponent<UiImage>();
        image->sprite = FrontEndPictures::BUTTON;
        auto* button = root.AddComponent<Button>();
        GameObject* caption = GameObject::Create("Caption", &root.transform());
        auto* crt = caption->AddComponent<RectTransform>();
        crt->Stretch();
        auto* text = caption->AddComponent<Text>();
        text->fontSize = 22;
        text->bold = true;
        text->alignment = TextAnchor::MiddleCenter;
        text->color = Color{0.93f, 0.9f, 0.76f, 1};
        // The caption lies over the button and must not catch the pointer in its place.
        text->raycastTarget = false;
        auto* year = root.AddComponent<SelectedButtonBirthYear>();
        // The component does not look these up itself; without them it could neither tint the
        // button nor show the year.
        year->btn = button;
        year->txt = text;
    });
}

void RequestScene::Build() {
    RegisterTemplates();
    FrontEndLayout ui(SceneNames::REQUEST);
    auto* scene = GameObject::Create("RequestScene")->AddComponent<RequestScene>();
    Ref<RequestScene> self(scene);

    RectTransform* window = ui.Window("Panel_Request", ui.root(), {0, 0}, {1120, 640});
    Transform& w = window->transform();
    Text* desc = ui.Label("LabelDesc", w, {0.5f, 1}, {-250, -50}, {560, 60}, 22);
    desc->wrap = true;
    scene->LabelDesc = desc;

    RectTransform* view = ui.Rect("ScrollBirthYear", w, {0.5f, 0.5f}, {-250, -30}, {560, 460});
    ui.Image(view, "", Color{0, 0, 0, 0.3f});
    view->gameObject()->AddComponent<Mask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* content = ui.Rect("ContentBirthYearButtons", view->transform(), {0.5f, 1}, {0, 0}, {0, 400}, {0.5f, 1});
    // Anchored along the view's top edge with the pivot at the top, so the content grows downwards
    // when Init sets its height.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
    // Four columns take 4 * 126 + 3 * 8 = 528 units of the view's 560.
    grid->cellSize = {126, 60};
    grid->spacing = {8, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 4;
    scroll->content = content;
    scene->ContentBirthYearButtons = content;
    scene->ScrollBirthYearButtons = scroll;
    RectTransform* barRect = ui.Rect("ScrollbarBirthYearButtons", w, {0.5f, 0.5f}, {48, -30}, {18, 460});
    ui.Image(barRect, "", Color{0.24f, 0.29f, 0.17f, 0.95f});
    auto* bar = barRect->gameObject()->AddComponent<Scrollbar>();
    bar->direction = Scrollbar::Direction::BottomToTop;
    // The bar places its handle by anchors over its whole track.
    RectTransform* handle = ui.Rect("Handle", barRect->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui.Image(handle, "", Color{0.96f, 0.66f, 0.22f, 1});
    bar->handleRect = handle;
    scroll->verticalScrollbar = bar;
    scene->ScrollbarBirthYearButtons = bar;

    scene->LabelGenderDesc = ui.Label("LabelGenderDesc", w, {0.5f, 1}, {280, -50}, {440, 60}, 22);
    auto* group = ui.Rect("Gender_Group", w, {0.5f, 0.5f}, {280, 60}, {400, 220})->gameObject()->AddComponent<ToggleGroup>();
    // Lets the player clear the choice again, which ButtonClick_OK reads as Unknown.
    group->allowSwitchOff = true;
    scene->Gender_Group = group;
    // Pairs each toggle's object name with pointers to the two scene members it belongs to, so one
    // loop can build all three rows.
    struct Choice {
        const char* name;
        Ref<Toggle> RequestScene::*toggle;
        Ref<Text> RequestScene::*label;
        float y;
    };
    for (const Choice& c : {Choice{"Gender_Male", &RequestScene::Gender_Male, &RequestScene::LabelMale, 70},
                            Choice{"Gender_Female", &RequestScene::Gender_Female, &RequestScene::LabelFemale, 0},
                            Choice{"Gender_Unknown", &RequestScene::Gender_Unknown, &RequestScene::LabelUnknown, -70}}) {
        Toggle* t = ui.CheckBox(c.name, group->transform(), {0.5f, 0.5f}, {0, c.y}, 320, scene->*c.label, nullptr);
        t->SetGroup(group);
        scene->*c.toggle = t;
    }
    Text* info = ui.Label("LabelInfo", w, {0.5f, 0.5f}, {280, -120}, {440, 90}, 16);
    info->wrap = true;
    scene->LabelInfo = info;
    Ref<Text> ok;
    // The handler holds a Ref, not the raw pointer, so a click that outlives the scene does
    // nothing.
    ButtonData* confirm = ui.PlateButton("Button_OK", w, {0.5f, 0}, {280, 70}, {200, 58}, ok, [self] {
        if (RequestScene* s = self.Get()) s->ButtonClick_OK();
    });
    ui.Image(ui.Rect("Check", confirm->transform(), {0.5f, 0.5f}, {0, 0}, {48, 48}), FrontEndPictures::TOGGLE_CHECK)
        ->raycastTarget = false;
    scene->ImageBlackBackground = ui.Cover(scene->labelStartError);
}
