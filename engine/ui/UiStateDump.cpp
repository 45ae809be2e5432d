/*
 * Collects a JSON entry for each active object that carries a live control, scroll view or
 * graphic. Collect first lays out a canvas and notes for its graphics whether they can be hit,
 * seen and placed on the screen; Visit then walks the object tree from the canvas down and joins
 * those notes to what the components report. The layout pass must come first, because Visit only
 * looks its results up.
 */
#include "engine/ui/UiStateDump.h"

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

namespace {

// Puts the parents' names in front while climbing and stops once the root's name is in, which
// gives for instance Canvas/Panel/Button.
std::string PathOf(const GameObject& object, const GameObject& root) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
        if (&t->gameObject() == &root) break;
    }
    return path;
}

// Returns the first component that casts to T and is active and enabled; a disabled one is passed
// over in favour of a later one.
template <class T>
T* Live(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// The caption of a control: its own label, else the first active label below it.
const Text* CaptionOf(const GameObject& o) {
    if (const Text* t = Live<Text>(o)) return t;
    // Depth first: one child's whole subtree is searched before the next child.
    for (Transform* child : o.transform().children())
        if (child->gameObject().activeInHierarchy())
            if (const Text* t = CaptionOf(child->gameObject())) return t;
    return nullptr;
}

// What the layout says of one graphic; `screen` means something only while `onScreen` is set.
struct Seen {
    bool raycastable = false;
    bool visible = false;
    Rect screen;
    bool onScreen = false;
};

void Visit(const GameObject& o, const GameObject& root, const std::map<const Graphic*, Seen>& seen, nlohmann::json& out) {
    // An inactive object ends the walk here, so its children are left out with it.
    if (!o.activeInHierarchy()) return;
    const Selectable* selectable = Live<Selectable>(o);
    const ScrollRect* scroll = Live<ScrollRect>(o);
    const Graphic* graphic = Live<Graphic>(o);
    if (selectable || scroll || graphic) {
        nlohmann::json e;
        e["name"] = o.name();
        e["path"] = PathOf(o, root);
        e["canvas"] = root.name();
        e["kind"] = selectable ? selectable->kind() : scroll ? "ScrollRect" : graphic->kind();
        // A control takes its caption from itself or from below; a scroll view or plain graphic
        // reports just its own text, so labels inside a scroll view do not become its text.
        if (const Text* caption = selectable ? CaptionOf(o) : Live<Text>(o)) e["text"] = caption->text;
        if (selectable) e["interactable"] = selectable->IsInteractable();
        if (auto* toggle = dynamic_cast<const Toggle*>(selectable)) e["isOn"] = toggle->isOn();
        if (auto* slider = dynamic_cast<const Slider*>(selectable)) e["value"] = slider->value();
        if (auto* bar = dynamic_cast<const Scrollbar*>(selectable)) e["value"] = bar->value();
        if (scroll) {
            Vec2 n = scroll->normalizedPosition();
            e["value"] = {n.x, n.y};
        }
        if (auto* image = dynamic_cast<const UiImage*>(graphic)) {
            if (!image->activeSprite().empty()) e["sprite"] = image->activeSprite().Describe();
            if (image->type == UiImage::Type::Filled) e["fillAmount"] = image->fillAmount;
        }
        // Hit and seen through its own graphic, or the graphic that shows a control's state.
        const Graphic* shown = graphic;
        if (selectable && !shown) shown = selectable->targetGraphic.Get();
        bool raycastable = false, visible = false;
        // A graphic the layout did not list leaves both flags false and the entry without a
        // screenRect.
        if (auto it = seen.find(shown); shown && it != seen.end()) {
            raycastable = it->second.raycastable;
            visible = it->second.visible;
            if (it->second.onScreen) {
                const Rect& r = it->second.screen;
                e["screenRect"] = {r.x, r.y, r.width, r.height};
            }
        }
        e["raycastable"] = raycastable;
        e["visible"] = visible;
        out.push_back(std::move(e));
    }
    for (Transform* child : o.transform().children()) Visit(child->gameObject(), root, seen, out);
}

}  // namespace

nlohmann::json UiStateDump::Collect(World& world) {
    nlohmann::json out = nlohmann::json::array();
    for (Canvas* canvas : Canvas::ActiveCanvases(world)) {
        std::map<const Graphic*, Seen> seen;
        for (const Canvas::Element& e : canvas->UpdateLayout()) {
            Seen s;
            s.raycastable = e.raycastable && e.graphic->raycastTarget;
            s.visible = e.visible && e.alpha * e.graphic->drawColor().a > 0;
            Vec2 a, b;
            Rect w = e.worldBounds;
            // Top-left and bottom-right corners are enough for the bounds; if either cannot be
            // converted, the graphic has no place on the screen.
            if (canvas->WorldToScreen({w.x, w.YMax()}, a) && canvas->WorldToScreen({w.XMax(), w.y}, b)) {
                s.screen = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
                s.onScreen = true;
            }
            seen[e.graphic] = s;
        }
        Visit(*canvas->gameObject(), *canvas->gameObject(), seen, out);
    }
    return out;
}

void UiStateDump::Write(World& world, nlohmann::json& out) { out["ui"] = Collect(world); }
