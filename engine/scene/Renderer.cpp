#include "engine/scene/Renderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/render/SortingLayers.h"

namespace {
uint64_t nextSerial = 1;

std::vector<Renderer*>& Live() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
}  // namespace

Renderer::Renderer() : serial_(nextSerial++) {}

// A world torn down whole destroys its components without disabling them first.
Renderer::~Renderer() { Unlist(); }

void Renderer::Unlist() {
    if (!listed_) return;
    // Swap with the last one: the list has no order, and scenes drop thousands at once.
    std::vector<Renderer*>& live = Live();
    Renderer* last = live.back();
    live[slot_] = last;
    last->slot_ = slot_;
    live.pop_back();
    listed_ = false;
}

std::string_view Renderer::sortingLayerName() const { return SortingLayers::NameOf(layer_); }

void Renderer::SetSortingLayerName(std::string_view name) { layer_ = SortingLayers::IndexOf(name); }

void Renderer::SetSortingLayerID(int index) {
    layer_ = index >= 0 && index < SortingLayers::Count() ? index : 0;
}

void Renderer::OnEnable() {
    if (listed_) return;
    slot_ = Live().size();
    world_ = &gameObject()->world();
    Live().push_back(this);
    listed_ = true;
}

void Renderer::OnDisable() {
    Unlist();
    visible_ = false;
}

std::vector<Renderer*> Renderer::LiveRenderers(const World& world) {
    std::vector<Renderer*> out;
    LiveRenderers(world, out);
    return out;
}

void Renderer::LiveRenderers(const World& world, std::vector<Renderer*>& out) {
    out.clear();
    for (Renderer* r : Live())
        if (r->world_ == &world) out.push_back(r);
}
