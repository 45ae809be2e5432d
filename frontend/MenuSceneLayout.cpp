/*
 * Builds the menu screen in code: the decoration, the main panel, the two sub-menus, the animator
 * that slides them, the click sound and the music. The MenuScene component is created before the
 * widgets, because each widget call stores its result in one of the component's fields or is given
 * a callback into it. Tables of member pointers tie each name to its label field, toggle field and
 * handler, and loops turn the rows into positioned widgets. Input then travels from widget to
 * lambda to MenuScene method, while the back buttons set an animator trigger directly.
 */
#include "core/ButtonData.h"
#include "engine/GameObject.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/FrontEndPictures.h"
#include "frontend/MenuScene.h"
#include "frontend/SceneNames.h"

namespace {

// The main panel leaves towards negative x and the windows towards positive x, so the two never
// cross. Build places the panels with these same constants, so what it builds already matches the
// Main state.
constexpr Vec2 kMainShown{-300, 0};
constexpr Vec2 kMainHidden{-1100, 0};
constexpr Vec2 kWindowShown{0, 0};
constexpr Vec2 kWindowHidden{1300, 0};
// One duration is shared by all three tracks, so the panels start and finish together although
// they cover different distances: 800 units for the main panel and 1300 for a window.
constexpr float kSlide = 0.3f;

// The sub-menus slide in from the right while the main panel slides out to the left.
void AddMenuAnimations(Animator& ac) {
    // These names must match the transition conditions below and the SetTrigger calls of the back
    // buttons letter by letter, since they are plain strings.
    for (const char* trigger : {"Press_Options", "Press_Options_Back", "Press_Graphics", "Press_Graphics_Back"})
        ac.AddTrigger(trigger);
    auto& layer = ac.AddLayer("Menu");
    // Each state gives a target for all three panels, not just the one that moves. Whichever state
    // is entered, the whole arrangement is then defined, and no panel depends on where an earlier
    // state left it.
    auto state = [](const char* name, Vec2 main, Vec2 options, Vec2 graphics) {
        AnimatorState s;
        s.name = name;
        // The track names are the object names Build gives the panels; renaming a panel there
        // means renaming its track here.
        s.tracks = {AnimationTrack::Position("Panel_Main", main, kSlide, Ease::OutQuad),
                    AnimationTrack::Position("Panel_Options", options, kSlide, Ease::OutQuad),
                    AnimationTrack::Position("Panel_Graphics", graphics, kSlide, Ease::OutQuad)};
        return s;
    };
    ac.AddState(layer, state("Main", kMainShown, kWindowHidden, kWindowHidden));
    ac.AddState(layer, state("Options", kMainHidden, kWindowShown, kWindowHidden));
    ac.AddState(layer, state("Graphics", kMainHidden, kWindowHidden, kWindowShown));
    using Mode = AnimatorCondition::Mode;
    // Both sub-menus connect only to Main. There is no transition between Options and Graphics, so
    // changing from one to the other goes through the main panel.
    ac.AddTransition(layer, {"Main", "Options", {{Mode::Trigger, "Press_Options"}}});
    ac.AddTransition(layer, {"Options", "Main", {{Mode::Trigger, "Press_Options_Back"}}});
    ac.AddTransition(layer, {"Main", "Graphics", {{Mode::Trigger, "Press_Graphics"}}});
    ac.AddTransition(layer, {"Graphics", "Main", {{Mode::Trigger, "Press_Graphics_Back"}}});
}

}  // namespace

void MenuScene::Build() {
    FrontEndLayout ui(SceneNames::MENU);
    auto* scene = GameObject::Create("MenuScene")->AddComponent<MenuScene>();
    // The callbacks below capture this Ref rather than the raw pointer and resolve it at each
    // call, so a callback whose scene no longer resolves does nothing.
    Ref<MenuScene> self(scene);
    auto call = [self](void (MenuScene::*handler)()) {
        return [self, handler] {
            if (MenuScene* s = self.Get()) (s->*handler)();
        };
    };
    // The toggle passes its new value, but the handlers take no arguments, so the wrapper drops
    // it. The same holds for the float in onSlide.
    auto onToggle = [self](void (MenuScene::*handler)()) {
        return [self, handler](bool) {
            if (MenuScene* s = self.Get()) (s->*handler)();
        };
    };
    auto onSlide = [self](void (MenuScene::*handler)()) {
        return [self, handler](float) {
            if (MenuScene* s = self.Get()) (s->*handler)();
        };
    };

    // The ring and the emblem share one centre but are separate objects, and only the ring is kept
    // in a field, so it can turn while the emblem stays still. Neither is a raycast target, so the
    // pictures do not take clicks.
    RectTransform* ring = ui.Rect("Ring", ui.root(), {0.5f, 0.5f}, {300, 20}, {460, 460});
    ui.Image(ring, FrontEndPictures::RING)->raycastTarget = false;
    scene->RingTransform = ring;
    RectTransform* emblem = ui.Rect("Emblem", ui.root(), {0.5f, 0.5f}, {300, 20}, {300, 300});
    ui.Image(emblem, FrontEndPictures::EMBLEM)->raycastTarget = false;

    // ---- the main panel ----
    RectTransform* main = ui.Rect("Panel_Main", ui.root(), {0.5f, 0.5f}, kMainShown, {400, 640});
    scene->RT_Panel_Main = main;
    // Pointers to members let one loop fill different label fields and bind different handlers. A
    // new button needs only a row here, but also room in the panel's height of 640.
    struct Entry {
        const char* name;
        Ref<Text> MenuScene::*label;
        void (MenuScene::*handler)();
    };
    const Entry entries[] = {
        {"Button_StartGame", &MenuScene::label_StartGame, &MenuScene::ButtonClick_StartLevelScene},
        {"Button_Options", &MenuScene::label_Options, &MenuScene::ButtonClick_Options},
        {"Button_Graphics", &MenuScene::label_Graphics, &MenuScene::ButtonClick_Graphics},
        {"Button_Language", &MenuScene::label_Language, &MenuScene::ButtonClick_Language},
        {"Button_Leaderboard", &MenuScene::label_Leaderboard, &MenuScene::ButtonClick_Leaderboard},
        {"Button_Rate", &MenuScene::label_Rate, &MenuScene::ButtonClick_StartRateScene},
        {"Button_MoreGames", &MenuScene::label_MoreGames, &MenuScene::ButtonClick_MoreGames},
        {"Button_Support", &MenuScene::label_Support, &MenuScene::ButtonClick_SUPPORT},
        {"Button_Exit", &MenuScene::label_Exit, &MenuScene::ButtonClick_ExitGame},
    };
    // The rows run downwards from 276: the start button is at 276, the next at 200, then 136, and
    // so on to the exit button at -248. The larger first step of 76 makes up for the taller first
    // button: it leaves 16 units between 66 and 54 high plates, and later steps of 64 leave 10.
    float y = 276;
    for (const Entry& e : entries) {
        // The start button is recognised by its handler, not by its index, so it keeps its larger
        // size if the rows are reordered.
        const bool first = e.handler == &MenuScene::ButtonClick_StartLevelScene;
        ButtonData* b = ui.PlateButton(e.name, main->transform(), {0.5f, 0.5f}, {0, y}, {first ? 360.f : 320.f, first ? 66.f : 54.f},
                                       scene->*e.label, call(e.handler));
        // The leaderboard button is the one entry of this panel whose ButtonData is kept, so that
        // the scene can reach the button itself later and not just its label.
        if (e.handler == &MenuScene::ButtonClick_Leaderboard) scene->btnLeaderboard = b;
        y -= first ? 76 : 64;
    }

    // ---- the options sub-menu ----
    RectTransform* options = ui.Window("Panel_Options", ui.root(), kWindowHidden, {820, 600});
    Transform& o = options->transform();
    scene->SliderSound = ui.ValueSlider("SliderSound", o, {0.5f, 1}, {-190, -90}, 330, scene->label_Sound,
                                        onSlide(&MenuScene::ButtonSoundVolume));
    scene->SliderMusic = ui.ValueSlider("SliderMusic", o, {0.5f, 1}, {190, -90}, 330, scene->label_Music,
                                        onSlide(&MenuScene::ButtonMusicVolume));
    // Both sub-menus use this row type, so their loops differ only in the parent window and the
    // height of the first row.
    struct Check {
        const char* name;
        Ref<Toggle> MenuScene::*toggle;
        Ref<Text> MenuScene::*label;
        void (MenuScene::*handler)();
    };
    const Check optionChecks[] = {
        {"CheckBox_Shake", &MenuScene::CheckBox_Shake, &MenuScene::label_Shake, &MenuScene::ButtonClick_EnableShake},
        {"CheckBox_GamesService", &MenuScene::CheckBox_GamesService, &MenuScene::label_GamesService,
         &MenuScene::ButtonClick_GamesService},
        {"CheckBox_MaxScale", &MenuScene::CheckBox_MaxScale, &MenuScene::label_MaxScale, &MenuScene::ButtonClick_MaxScale},
        {"CheckBox_DamageLog", &MenuScene::CheckBox_DamageLog, &MenuScene::label_Damage, &MenuScene::ButtonClick_DamageLog},
        {"CheckBox_NearestPath", &MenuScene::CheckBox_NearestPath, &MenuScene::label_NearestPath,
         &MenuScene::ButtonClick_NearestPath},
        {"CheckBox_FontShadow", &MenuScene::CheckBox_FontShadow, &MenuScene::label_FontShadow,
         &MenuScene::ButtonClick_FontShadow},
    };
    int i = 0;
    for (const Check& c : optionChecks) {
        // Even indices go to the left column and odd ones to the right. The integer division i / 2
        // gives the row, so i = 3 lands at 190, -226: right column, second row.
        Vec2 at{i % 2 == 0 ? -190.f : 190.f, -170.f - 56.f * (i / 2)};
        scene->*c.toggle = ui.CheckBox(c.name, o, {0.5f, 1}, at, 360, scene->*c.label, onToggle(c.handler));
        ++i;
    }
    scene->btn_ClearProgress = ui.PlateButton("Button_ClearProgress", o, {0.5f, 0}, {-170, 70}, {320, 54},
                                              scene->label_ClearProgress, call(&MenuScene::ButtonClick_ClearProgress));
    // This lambda reads the animator field when clicked, not now. That matters because the
    // animator is only added further down, after both back buttons exist.
    ui.PlateButton("Button_Back1", o, {0.5f, 0}, {190, 70}, {260, 54}, scene->label_Back1, [self] {
        if (MenuScene* s = self.Get())
            if (Animator* a = s->animator.Get()) a->SetTrigger("Press_Options_Back");
    });

    // ---- the graphics sub-menu ----
    RectTransform* graphics = ui.Window("Panel_Graphics", ui.root(), kWindowHidden, {820, 600});
    Transform& g = graphics->transform();
    const Check graphicsChecks[] = {
        {"CheckBox_EnableCanvasAnimate", &MenuScene::CheckBox_EnableCanvasAnimate, &MenuScene::label_EnableCanvasAnimate,
         &MenuScene::ButtonClick_EnableCanvasAnimate},
        {"CheckBox_EnableExplosion", &MenuScene::CheckBox_EnableExplosion, &MenuScene::label_EnableExplosion,
         &MenuScene::ButtonClick_EnableExplosion},
        {"CheckBox_EnableSmoke", &MenuScene::CheckBox_EnableSmoke, &MenuScene::label_EnableSmoke,
         &MenuScene::ButtonClick_EnableSmoke},
        {"CheckBox_EnableLeaves", &MenuScene::CheckBox_EnableLeaves, &MenuScene::label_EnableLeaves,
         &MenuScene::ButtonClick_EnableLeaves},
        {"CheckBox_EnableWater", &MenuScene::CheckBox_EnableWater, &MenuScene::label_EnableWater,
         &MenuScene::ButtonClick_EnableWater},
        {"CheckBox_Enable60FPS", &MenuScene::CheckBox_Enable60FPS, &MenuScene::label_Enable60FPS,
         &MenuScene::ButtonClick_Enable60FPS},
    };
    // The counter starts again so that the first check box here is back in the top left cell.
    i = 0;
    for (const Check& c : graphicsChecks) {
        Vec2 at{i % 2 == 0 ? -190.f : 190.f, -70.f - 56.f * (i / 2)};
        scene->*c.toggle = ui.CheckBox(c.name, g, {0.5f, 1}, at, 360, scene->*c.label, onToggle(c.handler));
        ++i;
    }
    {
        // The frame-rate display: its caption is the abbreviation every language uses.
        Ref<Text> fps;
        // This box sits outside the table because it has no label field in MenuScene. Its place
        // continues the grid by hand: index 6 would give x -190 and y -70 - 56 * 3 = -238. Another
        // row in the table would land on the same spot.
        scene->CheckBox_FPS = ui.CheckBox("CheckBox_FPS", g, {0.5f, 1}, {-190, -238}, 360, fps,
                                          onToggle(&MenuScene::ButtonClick_DisplayFPS));
        // The local Ref has been filled by the CheckBox call above, and it is needed only for this
        // one assignment.
        if (Text* t = fps.Get()) t->text = "FPS";
    }
    scene->SliderTreesAlpha = ui.ValueSlider("SliderTreesAlpha", g, {0.5f, 1}, {0, -340}, 520, scene->label_TreesAlpha,
                                             onSlide(&MenuScene::ButtonTreesAlpha));
    ui.PlateButton("Button_Back2", g, {0.5f, 0}, {0, 70}, {260, 54}, scene->label_Back2, [self] {
        if (MenuScene* s = self.Get())
            if (Animator* a = s->animator.Get()) a->SetTrigger("Press_Graphics_Back");
    });

    // The animator sits on the canvas, above the panels it moves, and drives all three from one
    // layer.
    auto* ac = ui.canvas()->AddComponent<Animator>();
    AddMenuAnimations(*ac);
    scene->animator = ac;

    GameObject* clickObject = GameObject::Create("AudioSourceButtonUI", &ui.root());
    auto* click = clickObject->AddComponent<AudioSource>();
    click->SetClip("Sounds/UI_BUTTON");
    scene->AudioSourceButtonUI = click;
    ui.Music("Music/track01");

    scene->ImageBlackBackground = ui.Cover(scene->labelStartError);
}
