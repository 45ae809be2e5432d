#pragma once
#include "engine/Math.h"

// The level camera's limits on a map centred on the world origin: the range of its orthographic
// size and the one rule that keeps the view inside the map, shared by the pan, the zoom and the
// keys, with the shake's own variant. Sizes are half the visible height; aspect is width over height.
class CameraBounds {
public:
    // The smallest size the zoom gives on a map at least twice as high.
    static constexpr float MinCameraZoom = 10;

    struct View {
        Vec2 position;
        float size = 0;
    };

    // Half the map's height: the view is never higher than the map.
    static float MaxSize(Vec2 mapSize) { return mapSize.y / 2; }
    // 10, or half the map's height on a map lower than 20 units, so that the smallest size never
    // exceeds the largest.
    static float MinSize(Vec2 mapSize);

    // The pan rule for a wanted position at the current size: the size is lowered to MaxSize;
    // x is kept within the map, or, when the view (at the size it had) is wider than the map,
    // put at 0; y is kept within the map.
    static View Limit(Vec2 wanted, float size, float aspect, Vec2 mapSize);
    // The shake's rule: as Limit, but x is only raised to −hw and then lowered to hw, so a view
    // wider than the map sits at the (negative) half-difference hw instead of the centre.
    static View LimitShake(Vec2 wanted, float size, float aspect, Vec2 mapSize);

    // A map size the camera can work with: the level's when both sides are finite and positive,
    // else the level data's default (64 x 64). `valid` tells which.
    static Vec2 UsableMapSize(Vec2 mapSize, bool& valid);
};
