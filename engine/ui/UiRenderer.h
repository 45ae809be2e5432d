#pragma once
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/ui/UiImage.h"

class Camera2D;
class Canvas;
class SpriteLibrary;
class TextRenderer;
class World;

// Draws the user interface: the world canvases with the world camera (after the world's own
// sprites, so a tower's rings sit on the tower), then the screen canvases over everything. The
// renderer system calls it at the draw point; it places every canvas before drawing it.
class UiRenderer {
public:
    UiRenderer(RenderDevice& device, TextRenderer& text, SpriteLibrary& sprites);

    // The world canvases of a world, as the camera sees them.
    void DrawWorldCanvases(World& world, const Camera2D& camera);
    // The screen canvases of a world, in sorting order.
    void DrawScreenCanvases(World& world);
    // Both, world canvases first; without a camera only the screen canvases.
    void Draw(World& world, const Camera2D* camera);
    // One canvas (a world canvas needs the camera).
    void DrawCanvas(Canvas& canvas, const Camera2D* camera);

private:
    RenderDevice& device_;
    TextRenderer& text_;
    SpriteLibrary& sprites_;
    // Reused from graphic to graphic.
    std::vector<UiVertex> mesh_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};
