#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/ui/UiBehaviour.h"

class CanvasGroup;
class ContentSizeFitter;
class GameObject;
class Graphic;
class LayoutGroup;
class Mask;
class RectTransform;
class World;

// The root of a user-interface tree. A screen canvas covers the screen and draws over the world;
// its units are scaled from a reference resolution. A world canvas sits in the world (a tower's
// rings and labels), its units are world units through its transform, and it is drawn with the
// world camera.
//
// Coordinates: screen points are pixels from the top-left corner, y down. Inside a screen canvas
// the objects' world space is the screen in pixels from the lower-left corner, y up, so a
// rectangle's transform maps its own units to pixels.
class Canvas : public UiBehaviour {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    // A screen canvas places its own transform; turned into a world canvas, it gives the
    // transform back as it was.
    RenderMode renderMode = RenderMode::ScreenSpace;
    // Canvases with a higher order are drawn later, over the others, and hit first.
    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    // 0 follows the screen's width, 1 its height, values between blend the two.
    float matchWidthOrHeight = 0;
    // Pixels per canvas unit with a constant pixel size.
    float constantScaleFactor = 1;

    Canvas();
    ~Canvas() override;

    UiRole role() const override { return UiRole::Canvas; }
    // No canvas above it: it has its own tree, order and pass.
    bool isRootCanvas() const;

    // Screen pixels per canvas unit (screen canvases; 1 for world canvases).
    float scaleFactor() const;
    // The root rectangle's size in canvas units.
    Vec2 canvasSize() const;
    // The screen the screen canvases cover, in pixels: the input's screen size, else 1280 x 720.
    static Vec2 ScreenSize();

    // A screen point in this canvas's world space and back; false when a world canvas has no
    // world view to go through.
    bool ScreenToWorld(Vec2 screen, Vec2& world) const;
    bool WorldToScreen(Vec2 world, Vec2& screen) const;
    // A screen point in the root rectangle's units (0, 0 at the root's pivot) and back.
    bool ScreenToCanvas(Vec2 screen, Vec2& canvasPoint) const;
    bool CanvasToScreen(Vec2 canvasPoint, Vec2& screen) const;

    // One graphic of the canvas as the last pass found it, in drawing order.
    struct Element {
        Graphic* graphic = nullptr;
        // The world placement of the graphic's rectangle: world = origin + axisX * x + axisY * y
        // for a point (x, y) of its own units.
        Vec2 origin, axisX{1, 0}, axisY{0, 1};
        Rect localRect;
        Vec2 pivot{0.5f, 0.5f};
        // Bounds of the rectangle in world space.
        Rect worldBounds;
        // The masks above it, as one world rectangle; meaningful when `clipped`.
        Rect clip;
        bool clipped = false;
        // The canvas groups' alpha above it.
        float alpha = 1;
        bool visible = true;
        bool raycastable = false;

        Vec2 ToWorld(Vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
        Vec2 ToLocal(Vec2 world) const;
        bool ContainsWorld(Vec2 world) const;
    };

    // Places every rectangle of the tree (layout groups, size fitters, anchors) and lists its
    // graphics in drawing order. The list holds plain pointers: use it before anything is
    // destroyed, and pass again the next time.
    const std::vector<Element>& UpdateLayout();
    const std::vector<Element>& elements() const { return elements_; }

    // The root canvases of a world that are enabled and active, in drawing order: world
    // canvases first, then screen canvases, each by sorting order and then by age.
    static std::vector<Canvas*> ActiveCanvases(const World& world);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    struct Frame {
        Vec2 position;
        float angle = 0;
        float cosA = 1, sinA = 0;
        Vec2 scale{1, 1};
    };
    struct Branch {
        Rect clip;
        bool clipped = false;
        float alpha = 1;
        bool blocksRaycasts = true;
    };
    // One object of the tree as the last gathering found it, in walking order: its parent comes
    // before it.
    struct Node {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        Mask* mask = nullptr;
        LayoutGroup* layout = nullptr;
        ContentSizeFitter* fitter = nullptr;
        CanvasGroup* group = nullptr;
        int parent = -1;
    };
    // Where a node was placed in this pass, for its children.
    struct Placed {
        Frame frame;
        Vec2 size;
        Rect rect;
        Branch branch;
    };
    void PlaceRoot();
    // Lists the active objects of the tree and their enabled parts (the shape of the tree) anew.
    void GatherTree();
    void Gather(GameObject& object, int parent);
    // Places every listed object from its parent and lists the graphics.
    void Place();

    std::vector<Node> nodes_;
    std::vector<Placed> placed_;
    // The world's count of shape changes the nodes were gathered at; whether they can be kept
    // while it stands (false until the first gathering).
    uint64_t gatheredAt_ = 0;
    bool keepable_ = false;
    std::vector<Element> elements_;
    long serial_ = 0;
    // The transform's own placement from before a screen canvas took it over, given back when
    // the canvas turns into a world canvas.
    bool tookOver_ = false;
    Vec2 savedPosition_{}, savedScale_{1, 1};
    float savedAngle_ = 0;
};
