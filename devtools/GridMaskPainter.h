#pragma once
#include "engine/render/Image.h"

struct LevelDescription;

// Draws the mask the grid baker reads for a level, 1024 x 1024 pixels over the level's map:
// open ground opaque, the ground roads, the water and the band along the map's edge transparent,
// by the level's own rule of where a tower may stand. The picture's bottom row is the map's
// lower edge.
class GridMaskPainter {
public:
    static constexpr int Size = 1024;
    // The colour of buildable ground in the mask (only its alpha matters to the baker).
    static constexpr Pixel Buildable{92, 150, 64, 255};

    static Image Draw(const LevelDescription& level);
};
