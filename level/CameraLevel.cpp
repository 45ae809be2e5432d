/*
 * Builds the level's camera controls and road preview in code, from painted pictures to finished
 * objects. RegisterLevelCameraTemplates files the painters with the sprite library and the object
 * recipes with the template registry, both by name; BuildLevelCamera creates the control object
 * and the canvas and hands their parts to the level engine. The two share nothing but sprite
 * names, such as the clear button's, so a name changed in one must be changed in the other.
 */
#include "level/CameraLevel.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "level/ButtonClearPathUnitEnemy.h"
#include "level/CameraEffectSnake.h"
#include "level/DragObject.h"
#include "level/DragObjectZoom.h"
#include "level/DrawCursorPath.h"
#include "level/EngineLevel.h"

namespace {

const Color kOutline{0.09f, 0.1f, 0.08f, 0.9f};

// One row for each kind of road: the kind ends the sprite names, the paler colour paints the
// markers and the stronger one the start arrow.
struct KindColours {
    const char* kind;
    Color marker;
    Color cursor;
};
const KindColours kKinds[] = {
    {"ground", Color(0.98f, 0.93f, 0.78f, 0.9f), Color(0.95f, 0.42f, 0.2f, 1)},
    {"air", Color(0.72f, 0.88f, 1.f, 0.9f), Color(0.35f, 0.62f, 0.98f, 1)},
    {"sea", Color(0.62f, 0.97f, 0.92f, 0.9f), Color(0.16f, 0.72f, 0.7f, 1)},
};

// A chevron pointing up (toward small y in the picture), a world unit across.
Image Chevron(Color face) {
    Painter p(64, 64);
    Shape chevron = Shape::Polygon({{32, 6}, {56, 52}, {32, 38}, {8, 52}});
    // The shadow is painted first so that the face and the outline cover it.
    p.Shadow(chevron, {2, 3}, 3, Color(0, 0, 0, 0.35f));
    p.Fill(chevron, face);
    p.Outline(chevron, 3, kOutline);
    return p.Finish();
}

// The road-start arrow: a bold arrowhead pointing up, lit from the upper left.
Image CursorArrow(Color face) {
    Painter p(64, 64);
    Shape arrow = Shape::Polygon({{32, 4}, {58, 44}, {40, 38}, {40, 60}, {24, 60}, {24, 38}, {6, 44}});
    p.Shadow(arrow, {2, 3}, 3, Color(0, 0, 0, 0.45f));
    p.Fill(arrow, Paint::Linear({10, 8}, {54, 60}, Color::Lerp(face, Color::White(), 0.35f), face));
    p.Outline(arrow, 3, kOutline);
    return p.Finish();
}

// The clear button: a round button with a row of markers struck through.
Image ClearPathButton() {
    constexpr int size = 128;
    const float c = size / 2.f;
    const Color face{0.45f, 0.47f, 0.5f, 1};
    Painter p(size, size);
    p.Shadow(Shape::Circle({c, c}, 56), {3, 4}, 5, Color(0, 0, 0, 0.45f));
    p.Fill(Shape::Circle({c, c}, 56), Paint::Radial({c - 18, c - 18}, 80, face, Color(0.27f, 0.28f, 0.3f, 1)));
    p.Outline(Shape::Circle({c, c}, 56), 4, kOutline);
    p.Outline(Shape::Circle({c, c}, 50), 2, Color(1, 1, 1, 0.25f));
    // Three small chevrons centred at y 40, 64 and 88. Each reaches from 12 above its centre to 8
    // below, which leaves 4 pixels between one and the next.
    for (float dy : {-24.f, 0.f, 24.f}) {
        float y = c + dy;
        p.Fill(Shape::Polygon({{c, y - 12}, {c + 18, y + 8}, {c, y - 1}, {c - 18, y + 8}}),
               Color(0.98f, 0.93f, 0.78f, 1));
    }
    // Painted last so that the stroke lies over the markers.
    p.Fill(Shape::Line({c - 30, c + 30}, {c + 30, c - 30}, 10), Color(0.85f, 0.18f, 0.14f, 1));
    return p.Finish();
}

// Painted on the same 128-pixel square as the button, with a band from radius 55 to 63 around the
// button's 56-pixel disc, so that it frames the button when laid over it.
Image HoldRing() {
    Painter p(128, 128);
    p.Fill(Shape::Ring({64, 64}, 63, 55), Color(1, 0.84f, 0.3f, 1));
    return p.Finish();
}

// Used both to register a marker's picture and to name it in the marker's template, so the two
// names cannot drift apart.
std::string MarkerSprite(const char* kind) { return std::string("path_marker_") + kind; }

}  // namespace

void RegisterLevelCameraTemplates() {
    SpriteLibrary& library = Sprites::Library();
    for (const KindColours& k : kKinds) {
        // The painters below hold their own copies of the colours, so they do not depend on this
        // loop's variables.
        Color marker = k.marker, cursor = k.cursor;
        library.Register(MarkerSprite(k.kind), [marker] { return Chevron(marker); }, {0.5f, 0.5f}, 64);
        library.Register(std::string("cursor_path_") + k.kind, [cursor] { return CursorArrow(cursor); });
    }
    library.Register("button_clear_path", ClearPathButton);
    library.Register("button_clear_path_ring", HoldRing);

    const std::pair<const char*, const char*> markers[] = {
        {"SpritePathGround", "ground"}, {"SpritePathAir", "air"}, {"SpritePathSea", "sea"}};
    for (const auto& [name, kind] : markers) {
        std::string sprite = MarkerSprite(kind);
        // The recipe captures the sprite name by value, because the string ends with this turn of
        // the loop while the recipe is used later.
        Templates::Register(name, [sprite](GameObject& root) {
            auto* r = root.AddComponent<SpriteRenderer>();
            r->SetSprite(sprite);
            r->SetSortingLayerName(SortingLayers::Default);
            // Over the ground and the water, under the tree crowns.
            r->sortingOrder = -850;
        });
    }
    Templates::Register("DrawCursorPath", [](GameObject& root) {
        root.SetTag("CursorPath");
        auto* rt = root.AddComponent<RectTransform>();
        rt->sizeDelta = {56, 56};
        auto* image = root.AddComponent<UiImage>();
        // If the arrow took raycasts, DragObject would find it under the pointer and refuse a pan
        // that starts on it.
        image->raycastTarget = false;
        auto* cursor = root.AddComponent<DrawCursorPath>();
        cursor->CursorImage = image;
    });
}

void BuildLevelCamera(EngineLevel& level) {
    GameObject* controls = GameObject::Create("CameraControls");
    controls->AddComponent<DragObject>();
    controls->AddComponent<DragObjectZoom>();
    auto* snake = controls->AddComponent<CameraEffectSnake>();
    // Lets the effect choose between the shake and the slow motion; with the component's default
    // it would play only the slow motion.
    snake->gfxEffectSlowMode = true;
    level.cameraEffectSnake = snake;

    // Under the display's panels, over the world.
    GameObject* canvasObject = GameObject::Create("CanvasPath");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = -1;
    auto* root = canvasObject->AddComponent<RectTransform>();
    // Filled only when empty, so a rectangle the level already has stays in use.
    if (!level.CanvasRect) level.CanvasRect = root;
    // Created only when no object of that name exists, so a scene that brings its own does not get
    // a second one.
    if (!GameObject::Find("EventSystem")) GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* parent = GameObject::Create("TransformCursorPathParent", &canvasObject->transform());
    // Fills the whole canvas, so the arrows put under it are placed within the full canvas area.
    parent->AddComponent<RectTransform>()->Stretch();
    level.TransformCursorPathParent = parent;

    GameObject* button = GameObject::Create("ButtonClearPath", &canvasObject->transform());
    auto* rt = button->AddComponent<RectTransform>();
    // Both anchors sit on the same point, so the button keeps its 72 by 72 size however large the
    // canvas is.
    rt->SetAnchor({0, 0}, {0, 0});
    rt->anchoredPosition = {16, 16};
    rt->sizeDelta = {72, 72};
    button->AddComponent<UiImage>()->sprite = "button_clear_path";
    auto* clear = button->AddComponent<ButtonClearPathUnitEnemy>();
    GameObject* ring = GameObject::Create("HoldProgress", &button->transform());
    auto* ringRect = ring->AddComponent<RectTransform>();
    ringRect->Stretch();
    auto* ringImage = ring->AddComponent<UiImage>();
    ringImage->sprite = "button_clear_path_ring";
    // A radial fill that starts at the top lets the fill amount show how much of the hold has
    // passed.
    ringImage->type = UiImage::Type::Filled;
    ringImage->fillMethod = UiImage::FillMethod::Radial360;
    ringImage->fillOrigin = UiImage::RadialTop;
    // The ring covers the whole button, so it must leave the press to the button's own image.
    ringImage->raycastTarget = false;
    // Hidden from the start, so no ring shows before the first press.
    ringImage->SetEnabled(false);
    clear->HoldProgress = ringImage;
}
