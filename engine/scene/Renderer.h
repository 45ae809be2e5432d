#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class RenderContext;
class World;

// Something the camera draws: the renderer system collects every live renderer each frame,
// skips those outside the camera's view, and draws the rest by (sorting layer, order in layer,
// creation). Disabling the component, or deactivating its object, hides it.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    // The sorting layer by name (SortingLayers); an unknown name is logged and gives "Default".
    std::string_view sortingLayerName() const;
    void SetSortingLayerName(std::string_view name);
    // The layer's index in drawing order.
    int sortingLayerID() const { return layer_; }
    void SetSortingLayerID(int index);
    // Order inside the layer: higher draws later, over lower.
    int sortingOrder = 0;

    // Renderers made earlier draw first when layer and order are equal.
    uint64_t creationSerial() const { return serial_; }
    // Drawn in the last frame (not culled).
    bool isVisible() const { return visible_; }

    // The world rectangle that holds everything this renderer draws; false when it draws
    // nothing now.
    virtual bool WorldBounds(Rect& bounds) const = 0;
    // Adds its triangles to the frame. The renderer system calls it only after WorldBounds in
    // the same frame, with nothing changed in between: a renderer may draw what that worked out.
    virtual void Draw(RenderContext& context) = 0;

    // Subclasses that override these call them first.
    void OnEnable() override;
    void OnDisable() override;

    // Every live renderer of a world, in no particular order.
    static std::vector<Renderer*> LiveRenderers(const World& world);
    // The same into `out` (emptied first), which keeps its memory from frame to frame.
    static void LiveRenderers(const World& world, std::vector<Renderer*>& out);

private:
    friend class RenderSystem;
    void Unlist();

    int layer_ = 0;
    size_t slot_ = 0;
    // Its object's world, kept beside the renderer so that gathering a world's renderers reads
    // nothing of their objects.
    const World* world_ = nullptr;
    uint64_t serial_;
    bool visible_ = false;
    bool listed_ = false;
    bool drawFailed_ = false;
};
