#pragma once
#include "engine/Math.h"
#include "engine/render/SpritePainter.h"

// The sprite painter at the towers' scale (64 pixels a world unit) and outline, with their
// shared colours and the parts several kinds paint alike.
class TowerPainter : public SpritePainter {
public:
    static constexpr float PixelsPerUnit = 64;
    static constexpr Color OutlineColor{0.09f, 0.1f, 0.08f, 0.85f};
    static constexpr Color MetalColor{0.2f, 0.21f, 0.2f, 1};
    static constexpr Color SteelColor{0.5f, 0.53f, 0.55f, 1};
    static constexpr Color PipColor{0.98f, 0.82f, 0.25f, 1};

    TowerPainter(float width, float height) : SpritePainter(width, height, PixelsPerUnit, OutlineColor) {}

    // The size of a body at a stage against stage 0: each stage grows it a little.
    static constexpr float StageScale(int stage) { return 1.f + 0.045f * static_cast<float>(stage); }
    // The armour band round a body at a stage: darker with each stage.
    static Color StageBand(Color body, int stage) { return Shade(body, 0.9f - 0.06f * static_cast<float>(stage)); }
    // The stage pips across the back, one per stage, at a height and scaled by `k`.
    void Pips(int stage, float y, float k);
};
