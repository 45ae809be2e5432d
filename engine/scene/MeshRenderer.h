#pragma once
#include <memory>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/scene/Material.h"
#include "engine/scene/Renderer.h"

struct Mesh;

// Draws a flat polygon in its object's own space, cut into triangles, painted with a material:
// plain colour, or a texture repeating across it at the texture's own size (its pixels per
// unit), which the material scales and scrolls. With a mesh filter on its object it draws the
// filter's mesh instead, seen straight along z.
class MeshRenderer : public Renderer {
public:
    MeshRenderer();

    // Multiplies the material's colour.
    Color color = Color::White();
    std::shared_ptr<Material> material;

    // The outline in the object's own units, either winding; a self-crossing outline draws what
    // could be cut, with a logged warning. Fewer than three corners draw nothing.
    void SetPolygon(std::vector<Vec2> outline);
    const std::vector<Vec2>& polygon() const { return outline_; }
    // Draws a mesh's corners (their x and y) and its triangles; a triangle naming a corner the
    // mesh lacks is left out (logged). Null: nothing.
    void SetMesh(const Mesh* mesh);
    // Takes the mesh of a mesh filter on its object.
    void Awake() override;
    // Indices into the outline, three a triangle.
    const std::vector<int>& triangles() const { return triangles_; }

    // The world units one repeat of the texture covers before the material's scale (default:
    // the texture's own size in world units).
    Vec2 textureWorldSize() const;
    void SetTextureWorldSize(Vec2 size) { textureSize_ = size; }

    bool WorldBounds(Rect& bounds) const override;
    void Draw(RenderContext& context) override;

private:
    void DrawTiled(RenderContext& context, const Material& m, Color tint);

    std::vector<Vec2> outline_;
    std::vector<int> triangles_;
    Vec2 textureSize_{0, 0};
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    bool warnedPieces_ = false;
};
