#include "engine/scene/RenderSystem.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Sprites.h"

namespace {
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.XMax() && b.x <= a.XMax() && a.y <= b.YMax() && b.y <= a.YMax();
}

Renderer* RendererOf(Renderer* r) { return r; }
template <class Entry>
Renderer* RendererOf(const Entry& e) { return e.renderer; }

// Among thousands of renderers few are in the cache when their turn in a walk comes: a walk at
// `i` asks ahead for a later renderer's own memory, then, once that has come, for its object's
// placement, and then for the placement of the object's parent.
template <class List>
void AskAhead(const List& list, size_t i) {
    constexpr size_t Own = 12, Placement = 8, Parent = 4;
    const size_t n = list.size();
    if (i + Own < n) PrefetchBytes(RendererOf(list[i + Own]), 192);
    if (i + Placement < n) __builtin_prefetch(&RendererOf(list[i + Placement])->gameObject()->transform());
    if (i + Parent < n)
        if (const Transform* parent = RendererOf(list[i + Parent])->gameObject()->transform().parent())
            __builtin_prefetch(parent);
}
}  // namespace

RenderSystem::RenderSystem(World& world, RenderDevice& device) : world_(world), device_(device) {}

RenderSystem::~RenderSystem() { *alive_ = false; }

void RenderSystem::DrawEachFrame() {
    std::weak_ptr<bool> alive = alive_;
    world_.AddDrawHook([this, alive] {
        if (auto a = alive.lock(); a && *a) DrawFrame();
    });
    // A sprite painted on its first use would stall the frame that first shows it: every
    // registered one is painted while a scene loads instead.
    world_.AddSceneLoadHook([alive] {
        if (auto a = alive.lock(); a && *a) Sprites::Library().PaintRegistered();
    });
}

void RenderSystem::AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

void RenderSystem::DrawFrame() {
    WorldScope scope(world_);
    Camera* camera = Camera::main();
    device_.BeginFrame(camera ? camera->backgroundColor : fallbackBackground);
    DrawWorld();
    for (Overlay& overlay : overlays_) {
        try {
            overlay(device_, text_);
        } catch (const std::exception& error) {
            Log::Error(std::string("drawing an overlay failed: ") + error.what());
        }
    }
    device_.EndFrame();
}

void RenderSystem::DrawWorld() {
    WorldScope scope(world_);
    stats_ = {};
    Camera* camera = Camera::main();
    if (!camera) return;
    camera->SetViewport(device_.OutputWidth(), device_.OutputHeight());
    RenderContext context(device_, camera->View());
    Rect visible = context.VisibleRect();

    entries_.clear();
    Renderer::LiveRenderers(world_, live_);
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        AskAhead(live_, i);
        Renderer* r = live_[i];
        ++stats_.renderers;
        Rect bounds;
        r->visible_ = r->WorldBounds(bounds) && Overlaps(bounds, visible);
        if (!r->visible_) {
            ++stats_.culled;
            continue;
        }
        // Layer in the high word, order (shifted to stay positive) in the low one.
        uint64_t key = (uint64_t(uint32_t(r->layer_)) << 32) | uint64_t(uint32_t(int64_t(r->sortingOrder) + 0x80000000LL));
        entries_.push_back({key, r->serial_, r});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.serial < b.serial;
    });
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        AskAhead(entries_, i);
        const Entry& e = entries_[i];
        // A renderer that throws loses its own drawing only, and says so once.
        try {
            e.renderer->Draw(context);
        } catch (const std::exception& error) {
            if (!e.renderer->drawFailed_)
                Log::Error("drawing \"" + e.renderer->name() + "\" failed: " + error.what());
            e.renderer->drawFailed_ = true;
        }
    }
    context.Flush();
    stats_.drawn = static_cast<int>(entries_.size());
    stats_.batches = context.batchCount();
}
