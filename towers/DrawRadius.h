#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Renderer.h"

class Material;

// A radar ring drawn over the whole view after the world: 361 one-degree quads between an inner
// and an outer radius in normalised screen coordinates (0..1 on both axes, from the lower left),
// whose start angle sweeps 8 degrees further at every drawn frame.
class DrawRadius : public Renderer {
public:
    DrawRadius();

    // Degrees of the sweep: 0 at the first frame, then 8 more a drawn frame, back to 0 past 360.
    int radarPhase = 0;
    // The corners of the last quad drawn (x1, y1 to x4, y4), the ring's centre (x5, y5), and the
    // angle of that quad's first edge and of its second (alpha, alpha_m), in radians.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0, x5 = 0, y5 = 0, alpha = 0, alpha_m = 0;
    // How the ring is painted: its colour multiplies the ring's, its blend mode is the ring's.
    std::shared_ptr<Material> mat;
    // The ring's colour as the component gives it, components of 0..255 that are not divided by
    // 255: every component past 1 draws at full strength.
    Color radarColor{160, 160, 190, 100};

    void Start() override;
    // The sweep's 361 quads around centerPoint (normalised screen coordinates) from baseRadius
    // out to half of FireRadius; the quads are drawn with the frame, the phase moves on.
    void drawRadar(Vec2 centerPoint, float baseRadius, float FireRadius);
    // The quads of the last sweep, corners in normalised screen coordinates.
    const std::vector<std::array<Vec2, 4>>& Quads() const { return quads_; }
    // The colour the quads are drawn with.
    Color DrawnColor() const;

    bool WorldBounds(Rect& bounds) const override;
    void Draw(RenderContext& context) override;

private:
    std::vector<std::array<Vec2, 4>> quads_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    bool warnedMaterial_ = false;
};
