/*
 * Assembles the level map scene in code: the bar of navigation buttons, the masked strip that
 * scrolls sideways, the difficulty buttons, Play and Continue, the music and the cover. Build
 * creates the LevelScene component first, then stores references to the finished widgets in its
 * fields and binds the buttons to its handlers. The icons are not placed here: Build registers a
 * template under a name, and BuildLevelIcon fills in one icon when that template is used. Picture
 * names come from the first-start level list, so the set of registered pictures follows that
 * document.
 */
#include <string>

#include "core/ButtonData.h"
#include "core/DictionaryDocument.h"
#include "core/LevelData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Templates.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/FrontEndPictures.h"
#include "frontend/HorizontalScrollSnap.h"
#include "frontend/LevelScene.h"
#include "frontend/MapIconData.h"
#include "frontend/SceneNames.h"

namespace {

// The level pictures the game ships: one per picture name of the first-start level list.
std::vector<std::string> LevelPictureNames() {
    // A missing resource gives an empty list without a log line. A document that throws while
    // being read also gives an empty list, because the read comes before the first push_back, but
    // that case is logged. Levels without an ImageName are skipped, and a name used by two levels
    // appears twice.
    std::vector<std::string> names;
    std::optional<std::string> text = Resources::LoadText("firststart/UserDataLevels");
    if (!text) return names;
    try {
        for (const auto& [key, level] : DictionaryDocument::Read<std::string, LevelData>(*text))
            if (level.ImageName) names.push_back(*level.ImageName);
    } catch (const std::exception& error) {
        Log::Error(std::string("level map: the first-start level list does not read: ") + error.what());
    }
    return names;
}

// One level icon: its picture under a title, the lock, and at the bottom a dark band with the
// record of the chosen difficulty and the four medals.
void BuildLevelIcon(GameObject& root) {
    // The sprites below are referred to by names from FrontEndPictures, so the pictures are
    // registered before any of them is assigned.
    FrontEndPictures::Register();
    auto* rt = root.AddComponent<RectTransform>();
    rt->sizeDelta = {LevelScene::WIDTH_LEVEL_ITEM, LevelScene::HEIGHT_LEVEL_ITEM};
    auto* frame = root.AddComponent<UiImage>();
    frame->sprite = FrontEndPictures::ICON_FRAME;
    // The frame, like the images and labels made below, takes no pointer hits, so the icon's
    // graphics do not get in the way of dragging the strip.
    frame->raycastTarget = false;
    auto* icon = root.AddComponent<MapIconData>();
    icon->imgBorder = frame;

    // Both anchors sit on the same point, so sizeDelta is the real size of the child and position
    // is its offset from that point of the icon.
    auto make = [&](const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
        GameObject* o = GameObject::Create(name, &root.transform());
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return r;
    };
    // An empty sprite name leaves the image without a picture: the level picture is built that
    // way, and the dark band is just its colour.
    auto image = [&](RectTransform* r, const std::string& sprite, Color color = Color::White()) {
        auto* i = r->gameObject()->AddComponent<UiImage>();
        if (!sprite.empty()) i->sprite = sprite;
        i->color = color;
        i->raycastTarget = false;
        return i;
    };
    auto label = [&](const std::string& name, Vec2 position, Vec2 size, float fontSize, TextAnchor alignment) {
        RectTransform* r = make(name, {0.5f, 0.5f}, position, size);
        auto* t = r->gameObject()->AddComponent<Text>();
        t->fontSize = fontSize;
        t->bold = true;
        t->alignment = alignment;
        t->color = Color{0.93f, 0.9f, 0.76f, 1};
        t->raycastTarget = false;
        t->wrap = false;
        auto* shadow = r->gameObject()->AddComponent<Shadow>();
        shadow->effectColor = {0, 0, 0, 0.7f};
        shadow->effectDistance = {2, -2};
        r->gameObject()->AddComponent<Outline>()->effectColor = {0.05f, 0.06f, 0.03f, 0.5f};
        return t;
    };

    // Offsets are from the icon's centre. The picture spans y from -78 to 134 and the dark band
    // from -136 to -60, so the band covers the lowest 18 units of the picture.
    icon->imgIcon = image(make("Picture", {0.5f, 0.5f}, {0, 28}, {376, 212}), "");
    icon->txtLevelName = label("LevelName", {0, 112}, {360, 36}, 24, TextAnchor::MiddleCenter);
    icon->imgLock = image(make("Lock", {0.5f, 0.5f}, {0, 28}, {110, 110}), FrontEndPictures::LOCK);
    icon->imgBlack = image(make("Black", {0.5f, 0.5f}, {0, -98}, {376, 76}), "", Color{0, 0, 0, 0.55f});
    // The three record rows lie 22 units apart. A caption box (x from -185 to -35) and its value
    // box (-95 to 55) overlap on purpose of layout: the caption is aligned left and the value
    // right, so short texts stay apart.
    icon->txtPointsName = label("PointsName", {-110, -76}, {150, 24}, 16, TextAnchor::MiddleLeft);
    icon->txtPointsValue = label("PointsValue", {-20, -76}, {150, 24}, 16, TextAnchor::MiddleRight);
    icon->txtHealthName = label("HealthName", {-110, -98}, {150, 24}, 16, TextAnchor::MiddleLeft);
    icon->txtHealthValue = label("HealthValue", {-20, -98}, {150, 24}, 16, TextAnchor::MiddleRight);
    icon->txtTimeName = label("TimeName", {-110, -120}, {150, 24}, 16, TextAnchor::MiddleLeft);
    icon->txtTimeValue = label("TimeValue", {-20, -120}, {150, 24}, 16, TextAnchor::MiddleRight);
    const char* medals[] = {"AwardEasy", "AwardMedium", "AwardHard", "AwardNightmare"};
    // The slots point at the icon's own fields in the same order as the names in medals; a change
    // of order in one array has to be made in the other.
    Ref<UiImage>* slots[] = {&icon->imgAwardEasy, &icon->imgAwardMedium, &icon->imgAwardHard, &icon->imgAwardNightmare};
    // The centres come out at x = 34, 66, 98 and 130. At a width of 34, neighbouring medals
    // overlap by 2 units.
    for (int i = 0; i < 4; ++i)
        *slots[i] = image(make(medals[i], {0.5f, 0.5f}, {82.f + 32.f * i - 48.f, -98}, {34, 34}), FrontEndPictures::AWARD_BLOOD);
}

}  // namespace

// The name must equal the default of LevelScene::LevelIconTemplate, since both are written out
// separately.
void LevelScene::RegisterTemplates() {
    Templates::Register("LevelIcon", BuildLevelIcon);
}

void LevelScene::Build() {
    RegisterTemplates();
    FrontEndLayout ui(SceneNames::LEVEL_MAP);
    auto* scene = GameObject::Create("LevelScene")->AddComponent<LevelScene>();
    // The button callbacks keep this reference instead of the raw pointer, so a click looks the
    // scene up again and does nothing when it is gone.
    Ref<LevelScene> self(scene);
    // Turns a member function into a callback without arguments, which lets the buttons below
    // share one binding.
    auto call = [self](void (LevelScene::*handler)()) {
        return [self, handler] {
            if (LevelScene* s = self.Get()) (s->*handler)();
        };
    };
    scene->sprite_AwardBlood = FrontEndPictures::AWARD_BLOOD;
    scene->sprite_AwardSilver = FrontEndPictures::AWARD_SILVER;
    scene->sprite_AwardGold = FrontEndPictures::AWARD_GOLD;
    // Registers the picture and records its name on the scene in the same step, so sprite_MapIcon
    // lists what was registered here.
    for (const std::string& name : LevelPictureNames()) {
        FrontEndPictures::RegisterLevelIcon(name);
        scene->sprite_MapIcon.push_back(name);
    }

    // ---- the upper bar ----
    ui.PlateButton("Button_Back", ui.root(), {0, 1}, {120, -48}, {200, 54}, scene->label_Back, call(&LevelScene::ButtonClick_Back));
    scene->btnLeaderboard = ui.PlateButton("Button_Leaderboard", ui.root(), {0.5f, 1}, {-170, -48}, {260, 54},
                                           scene->label_Leaderboard, call(&LevelScene::ButtonClick_Leaderboard));
    scene->btnAchivements = ui.PlateButton("Button_Achivements", ui.root(), {0.5f, 1}, {110, -48}, {260, 54},
                                           scene->label_Achivements, call(&LevelScene::ButtonClick_Achivements));
    ui.PlateButton("Button_Upgrade", ui.root(), {1, 1}, {-150, -48}, {270, 54}, scene->label_Upgrade,
                   call(&LevelScene::ButtonClick_UpgradeScene));

    // ---- the paged strip ----
    RectTransform* view = ui.Rect("PanelScroll", ui.root(), {0.5f, 0.5f}, {0, 40}, {1280, 300});
    // The almost transparent image gives the view a graphic for the mask and for pointer hits;
    // showMaskGraphic then keeps that graphic itself from being drawn.
    ui.Image(view, "", Color{0, 0, 0, 0.001f});
    view->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    // Dragging moves the content sideways without gliding on afterwards and without a stop at the
    // ends. The snap component below receives the same content, scroll and grid.
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    // With the pivot on the left edge and x = -200, a 400-wide first icon spans -200 to 200 and so
    // stands in the middle of the view. Content that grows wider extends to the right from there.
    RectTransform* content = ui.Rect("Content", view->transform(), {0.5f, 0.5f}, {-200, 0},
                                     {LevelScene::WIDTH_LEVEL_ITEM, LevelScene::HEIGHT_LEVEL_ITEM}, {0, 0.5f});
    auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
    // One fixed row keeps the icons in a single line however many are added.
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    scroll->content = content;
    auto* snap = view->gameObject()->AddComponent<HorizontalScrollSnap>();
    snap->ScreensContainer = content;
    snap->ScrollRectObject = scroll;
    snap->ContentGrid = grid;
    scene->ContentObject = content;
    scene->ContentGrid = grid;
    scene->PanelScroll = snap;

    // ---- difficulties, play and continue ----
    struct Difficulty {
        // Pointers to members let one loop create the four buttons and still store each button and
        // label in its own field of the scene.
        const char* name;
        Ref<ButtonData> LevelScene::*button;
        Ref<Text> LevelScene::*label;
        void (LevelScene::*handler)();
    };
    const Difficulty difficulties[] = {
        {"Button_Easy", &LevelScene::btnEasy, &LevelScene::label_Easy, &LevelScene::ButtonClick_EASY},
        {"Button_Medium", &LevelScene::btnMedium, &LevelScene::label_Medium, &LevelScene::ButtonClick_MEDIUM},
        {"Button_Hard", &LevelScene::btnHard, &LevelScene::label_Hard, &LevelScene::ButtonClick_HARD},
        {"Button_Nightmare", &LevelScene::btnNightmare, &LevelScene::label_Nightmage, &LevelScene::ButtonClick_NIGHTMARE},
    };
    // The centres are -315, -105, 105 and 315, symmetric about the middle; buttons 200 wide at a
    // step of 210 leave gaps of 10.
    float x = -315;
    for (const Difficulty& d : difficulties) {
        ButtonData* b = ui.PlateButton(d.name, ui.root(), {0.5f, 0}, {x, 160}, {200, 54}, scene->*d.label, call(d.handler));
        b->imageEnable = FrontEndPictures::BUTTON_ON;
        scene->*d.button = b;
        x += 210;
    }
    scene->btnPlay = ui.PlateButton("Button_Play", ui.root(), {0.5f, 0}, {-150, 70}, {280, 66}, scene->label_Play,
                                    call(&LevelScene::ButtonClick_PlayGame));
    scene->btnContinue = ui.PlateButton("Button_Continue", ui.root(), {0.5f, 0}, {150, 70}, {280, 66}, scene->label_Continue,
                                        call(&LevelScene::ButtonClick_Continue));

    AudioSource* music = ui.Music("Music/track02");
    // The source does not start by itself; the scene gets it through MusicFx.
    music->playOnAwake = false;
    scene->MusicFx = music;
    scene->ImageBlackBackground = ui.Cover(scene->labelStartError);
}
