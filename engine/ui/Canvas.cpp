/*
 * Lays out a canvas tree and lists its graphics with the placement, clipping and opacity they need
 * for drawing and hit tests. UpdateLayout places the root, gathers the active objects into nodes_
 * when the tree's shape has changed, and then walks them parent first to fill elements_. Nested
 * canvases are laid out as part of their root. Enabled canvases register themselves in a shared
 * list, from which ActiveCanvases returns a world's roots in a stable order. The point conversions
 * rely on the root transform that PlaceRoot has set.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace {

// The enabled canvases of every world, kept by the canvases themselves.
std::vector<Canvas*>& Registry() {
    // Created on first use, so it exists no matter when the first canvas is enabled.
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Numbers canvases in the order they are enabled, to break ties between equal sorting orders.
// Enabling one again moves it behind its equals in the list.
long nextSerial = 0;

Rect BoundsOf(const Vec2 (&corners)[4]) {
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that do not meet give a size of 0 and never a negative one: x from 0 to 10 against 20
// to 25 gives x = 20 with width 0.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// All edges count as inside. A point that is not a number fails every comparison, which is how
// ContainsWorld rejects the result of a collapsed element.
bool Inside(Rect r, Vec2 p) { return p.x >= r.x && p.x <= r.XMax() && p.y >= r.y && p.y <= r.YMax(); }

}  // namespace

Canvas::Canvas() = default;

Canvas::~Canvas() { std::erase(Registry(), this); }

// Solves world = origin + axisX * x + axisY * y. With origin (10, 10) and axes (2, 0) and (0, 2),
// the world point (14, 12) gives (2, 1). Axes that span no area, as with a scale of 0, have no
// inverse and give NaN.
Vec2 Canvas::Element::ToLocal(Vec2 world) const {
    float det = axisX.x * axisY.y - axisY.x * axisX.y;
    if (std::fabs(det) < 1e-12f) return {std::nanf(""), std::nanf("")};
    Vec2 d = world - origin;
    return {(d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det};
}

// The two upright boxes are cheap tests that reject most points. The local test is still needed,
// since a rotated element does not fill its world bounds.
bool Canvas::Element::ContainsWorld(Vec2 world) const {
    if (!Inside(worldBounds, world)) return false;
    if (clipped && !Inside(clip, world)) return false;
    Vec2 local = ToLocal(world);
    return Inside(localRect, local);
}

// Only an enabled canvas further up makes this one nested, so disabling the outer canvas turns the
// inner one into a root.
bool Canvas::isRootCanvas() const {
    // A live canvas has its rectangle: objects without one are passed over unsearched.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().rectTransform())
            if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    return true;
}

// Until the input state knows a real size a default one is used, which keeps the divisions and
// logarithms of the scaling away from 0.
Vec2 Canvas::ScreenSize() {
    const InputState& input = Input::State();
    if (input.screenWidth() > 0 && input.screenHeight() > 0)
        return {float(input.screenWidth()), float(input.screenHeight())};
    return {1280, 720};
}

// Canvas units to pixels. Callers divide by the result, so settings that are not positive fall
// back to 1.
float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    Vec2 s = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float logWidth = std::log2(s.x / referenceResolution.x);
    float logHeight = std::log2(s.y / referenceResolution.y);
    float match = Mathf::Clamp01(matchWidthOrHeight);
    // Blending the logarithms treats doubling and halving evenly. For a reference of 1280 x 720 on
    // a 2560 x 720 screen they are 1 and 0: match 0 gives 2, match 1 gives 1 and match 0.5 gives
    // about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::canvasSize() const {
    if (renderMode == RenderMode::WorldSpace) return rectTransform().sizeDelta;
    return ScreenSize() / scaleFactor();
}

bool Canvas::ScreenToWorld(Vec2 screen, Vec2& world) const {
    if (renderMode == RenderMode::ScreenSpace) {
        // Screen points count down from the top and canvas points up from the bottom: on a screen
        // 720 high, y = 100 becomes 620.
        world = {screen.x, ScreenSize().y - screen.y};
        return true;
    }
    EventSystem* es = EventSystem::current();
    // A world-space canvas depends on the event system's view; without one the call fails and
    // leaves the output untouched.
    if (!es || !es->worldView.IsSet()) return false;
    world = es->worldView.screenToWorld(screen);
    return true;
}

bool Canvas::WorldToScreen(Vec2 world, Vec2& screen) const {
    if (renderMode == RenderMode::ScreenSpace) {
        screen = {world.x, ScreenSize().y - world.y};
        return true;
    }
    EventSystem* es = EventSystem::current();
    if (!es || !es->worldView.IsSet()) return false;
    screen = es->worldView.worldToScreen(world);
    return true;
}

bool Canvas::ScreenToCanvas(Vec2 screen, Vec2& canvasPoint) const {
    Vec2 world;
    if (!ScreenToWorld(screen, world)) return false;
    canvasPoint = transform().InverseTransformPoint(world);
    return true;
}

bool Canvas::CanvasToScreen(Vec2 canvasPoint, Vec2& screen) const {
    return WorldToScreen(transform().TransformPoint(canvasPoint), screen);
}

void Canvas::Awake() {
    UiBehaviour::Awake();
    RectTransform& rt = rectTransform();
    rt.isCanvasRoot = isRootCanvas();
    // The root is placed already here, so its size and scale are usable before the first
    // UpdateLayout.
    if (rt.isCanvasRoot) PlaceRoot();
}

void Canvas::OnEnable() {
    serial_ = ++nextSerial;
    auto& list = Registry();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    // The elements hold raw pointers to graphics, so none are kept while the canvas is out of use.
    elements_.clear();
}

std::vector<Canvas*> Canvas::ActiveCanvases(const World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (&c->gameObject()->world() == &world && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // World-space canvases come before screen-space ones whatever their sorting order. Within each
    // kind the sorting order decides, then the order of enabling.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        bool aScreen = a->renderMode == RenderMode::ScreenSpace, bScreen = b->renderMode == RenderMode::ScreenSpace;
        if (aScreen != bScreen) return !aScreen;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->serial_ < b->serial_;
    });
    return out;
}

// In screen space the canvas drives its own transform to cover the screen. The user's transform is
// saved when that begins and put back when the mode returns to world space.
void Canvas::PlaceRoot() {
    RectTransform& rt = rectTransform();
    rt.isCanvasRoot = true;
    Transform& t = transform();
    if (renderMode == RenderMode::WorldSpace) {
        rt.canvasSize = rt.sizeDelta;
        if (tookOver_) {
            t.SetLocalPosition(savedPosition_);
            t.SetLocalAngle(savedAngle_);
            t.SetLocalScale(savedScale_);
            tookOver_ = false;
        }
        return;
    }
    // Saved only on the first pass of a takeover; later passes would save the values the canvas
    // itself has written.
    if (!tookOver_) {
        savedPosition_ = t.localPosition();
        savedAngle_ = t.localAngle();
        savedScale_ = t.localScale();
        tookOver_ = true;
    }
    Vec2 screen = ScreenSize();
    float scale = scaleFactor();
    rt.canvasSize = screen / scale;
    // The transform sits at the pivot, so a pivot of (0.5, 0.5) on 1280 x 720 puts it at (640,
    // 360).
    Vec2 position{screen.x * rt.pivot.x, screen.y * rt.pivot.y};
    if (Transform* parent = t.parent()) {
        Vec2 ps = parent->lossyScale();
        t.SetPosition(position);
        t.SetAngle(0);
        // Divides out the parent's scale so that the canvas ends up at `scale` in the world: 2
        // under a parent of 4 needs a local 0.5. A parent scale of 0 cannot be divided out and is
        // ignored.
        t.SetLocalScale({ps.x != 0 ? scale / ps.x : scale, ps.y != 0 ? scale / ps.y : scale});
    } else {
        t.SetLocalPosition(position);
        t.SetLocalAngle(0);
        t.SetLocalScale({scale, scale});
    }
}

// The list is rebuilt on each call, so the returned reference shows new contents after the next
// one. A disabled or nested canvas gives an empty list.
const std::vector<Canvas::Element>& Canvas::UpdateLayout() {
    elements_.clear();
    if (!isActiveAndEnabled() || !isRootCanvas()) return elements_;
    PlaceRoot();
    const World& world = gameObject()->world();
    // The rectangles' fields change freely, so every pass places them; which objects and parts
    // take part changes only with the tree's shape, which the world counts.
    if (!keepable_ || gatheredAt_ != world.uiShapeVersion()) GatherTree();
    Place();
    // A layout or fitter that changed the tree's shape while it was placed: gather it again.
    if (gatheredAt_ != world.uiShapeVersion()) {
        // The first placement has already added elements, which would otherwise appear twice.
        // There is one retry only, so a layout that changes the shape on every pass cannot loop
        // here; the next call sees the newer version and gathers again.
        elements_.clear();
        GatherTree();
        Place();
    }
    return elements_;
}

void Canvas::GatherTree() {
    nodes_.clear();
    keepable_ = true;
    // Noted before the walk, so a change made from here on leaves the versions different and leads
    // to a new gathering.
    gatheredAt_ = gameObject()->world().uiShapeVersion();
    Gather(*gameObject(), -1);
}

// Adds an object and then its children, depth first. Each parent therefore has a lower index than
// its children, which Place needs, and elements follow the order of the hierarchy. An inactive
// object drops its whole branch.
void Canvas::Gather(GameObject& object, int parent) {
    if (!object.activeInHierarchy() || object.IsDestroying()) return;
    Node node;
    node.object = &object;
    node.parent = parent;
    node.rect = RectTransform::Of(object);
    if (RectTransform* rt = node.rect) {
        for (UiBehaviour* ui : rt->parts()) {
            if (!ui->isActiveAndEnabled()) continue;
            switch (ui->role()) {
                case UiRole::Graphic:
                    // The first enabled graphic on an object is used, as is the first layout
                    // group; for masks, fitters and canvas groups the last one found counts.
                    if (!node.graphic) node.graphic = static_cast<Graphic*>(ui);
                    break;
                case UiRole::Mask: node.mask = static_cast<Mask*>(ui); break;
                case UiRole::LayoutGroup:
                    if (!node.layout) node.layout = static_cast<LayoutGroup*>(ui);
                    break;
                case UiRole::SizeFitter: node.fitter = static_cast<ContentSizeFitter*>(ui); break;
                case UiRole::CanvasGroup: node.group = static_cast<CanvasGroup*>(ui); break;
                case UiRole::Canvas:
                    // A nested canvas must take its size from its anchors like any other
                    // rectangle, so a mark left from a time as root is removed.
                    if (parent >= 0) rt->isCanvasRoot = false;
                    break;
                default: break;
            }
        }
    } else if (parent >= 0 && !nodes_[parent].rect) {
        // Its changes reach the world's count only through a rectangle at or right above it.
        keepable_ = false;
    }
    // Children refer to their parent by index because nodes_ may move its contents as it grows.
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    const auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i) Gather(children[i]->gameObject(), index);
}

// One forward pass in which every node builds on the finished frame, rectangle and branch settings
// of its parent. The order of the steps within a node matters, as each reads what earlier ones
// set.
void Canvas::Place() {
    placed_.resize(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        RectTransform* rt = node.rect;
        Placed& here = placed_[i];
        const Transform& t = node.object->transform();
        if (node.parent < 0) {
            here.frame.position = t.position();
            here.frame.angle = t.angle();
            here.frame.cosA = std::cos(here.frame.angle * Mathf::Deg2Rad);
            here.frame.sinA = std::sin(here.frame.angle * Mathf::Deg2Rad);
            here.frame.scale = t.lossyScale();
            here.branch = Branch{};
        } else {
            const Placed& up = placed_[node.parent];
            const Frame& parentFrame = up.frame;
            // Applied before the local position is read below, so that a position it sets counts
            // in this same pass.
            if (rt) rt->ApplyInParent(up.rect);
            Vec2 lp = t.localPosition();
            Vec2 scaled{lp.x * parentFrame.scale.x, lp.y * parentFrame.scale.y};
            // Starting from the parent's frame lets an unrotated child reuse its sine and cosine.
            here.frame = parentFrame;
            // The local offset is scaled first and then rotated: (3, 0) under a parent with scale
            // 2 and angle 90 becomes (6, 0) and then (0, 6).
            here.frame.position =
                parentFrame.position + Vec2{scaled.x * parentFrame.cosA - scaled.y * parentFrame.sinA,
                                            scaled.x * parentFrame.sinA + scaled.y * parentFrame.cosA};
            if (float la = t.localAngle(); la != 0) {
                here.frame.angle = parentFrame.angle + la;
                here.frame.cosA = std::cos(here.frame.angle * Mathf::Deg2Rad);
                here.frame.sinA = std::sin(here.frame.angle * Mathf::Deg2Rad);
            }
            Vec2 ls = t.localScale();
            here.frame.scale = {parentFrame.scale.x * ls.x, parentFrame.scale.y * ls.y};
            // Taken by value, so a group or mask affects its own branch and not its siblings.
            here.branch = up.branch;
        }
        const Frame& frame = here.frame;
        Branch& branch = here.branch;
        here.size = {};
        here.rect = {};
        if (rt) {
            // The fitter runs before the size is worked out from the rectangle's fields, so its
            // changes count at once.
            if (node.fitter) node.fitter->Fit(*rt);
            if (node.parent < 0) {
                here.size = rt->canvasSize;
            } else {
                Vec2 parentSize = placed_[node.parent].size;
                // Anchors 0 and 1 in a parent 200 wide with a sizeDelta of -20 give 180. With
                // equal anchors, or a parent without a rectangle, sizeDelta alone is the size.
                here.size = {(rt->anchorMax.x - rt->anchorMin.x) * parentSize.x + rt->sizeDelta.x,
                             (rt->anchorMax.y - rt->anchorMin.y) * parentSize.y + rt->sizeDelta.y};
            }
            // The pivot is the local origin: a width of 100 with pivot 0.5 runs from -50 to 50.
            here.rect = {-rt->pivot.x * here.size.x, -rt->pivot.y * here.size.y, here.size.x, here.size.y};
        }
        const Rect rect = here.rect;

        if (CanvasGroup* group = node.group) {
            // Applied before the element is made, so a group also affects the graphic on its own
            // object. Two nested groups at 0.5 give 0.25, unless the inner one ignores its
            // parents.
            branch.alpha = group->ignoreParentGroups ? group->alpha : branch.alpha * group->alpha;
            branch.blocksRaycasts = group->ignoreParentGroups ? group->blocksRaycasts
                                                              : branch.blocksRaycasts && group->blocksRaycasts;
        }

        // The world vectors of one local unit along x and y, with rotation and scale included;
        // ToLocal inverts them.
        Vec2 axisX{frame.cosA * frame.scale.x, frame.sinA * frame.scale.x};
        Vec2 axisY{-frame.sinA * frame.scale.y, frame.cosA * frame.scale.y};
        auto worldBounds = [&]() {
            Vec2 corners[4] = {frame.position + axisX * rect.x + axisY * rect.y,
                               frame.position + axisX * rect.x + axisY * rect.YMax(),
                               frame.position + axisX * rect.XMax() + axisY * rect.YMax(),
                               frame.position + axisX * rect.XMax() + axisY * rect.y};
            return BoundsOf(corners);
        };
        if (Graphic* graphic = node.graphic) {
            Element e;
            e.graphic = graphic;
            e.origin = frame.position;
            e.axisX = axisX;
            e.axisY = axisY;
            e.localRect = rect;
            e.pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
            e.worldBounds = worldBounds();
            e.clip = branch.clip;
            e.clipped = branch.clipped;
            e.alpha = branch.alpha;
            // A graphic hidden by its mask stays in the list and can still be raycastable; only
            // its visibility is off.
            e.visible = !(node.mask && !node.mask->showMaskGraphic);
            e.raycastable = graphic->raycastTarget && branch.blocksRaycasts;
            elements_.push_back(e);
        }
        if (node.mask) {
            Rect bounds = worldBounds();
            // The clip changes after the element of this object was added, so a mask clips its
            // descendants and not its own graphic. Nested masks leave their common area. The clip
            // is an upright box, so a rotated mask clips to its bounds.
            branch.clip = branch.clipped ? Intersect(branch.clip, bounds) : bounds;
            branch.clipped = true;
        }
        // Runs last, when this rectangle is final. The children come later in nodes_, so whatever
        // the layout sets on them is read in this same pass.
        if (node.layout && rt) node.layout->SetLayout(*rt, rect);
    }
}

void Canvas::DumpState(nlohmann::json& fields) const {
    fields["canvas"] = renderMode == RenderMode::ScreenSpace ? "screen" : "world";
    fields["sortingOrder"] = sortingOrder;
}
