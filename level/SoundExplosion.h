#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class AudioClip;

// The level's wreck sounds: cars and light boats, tanks and ships, walking machines, soldiers.
class SoundExplosion : public Component {
public:
    std::vector<std::shared_ptr<AudioClip>> SOUND_EXPLOSION_CAR, SOUND_EXPLOSION_TANK, SOUND_EXPLOSION_MECH,
        SOUND_EXPLOSION_SOLDIER;
    // Plays a wreck clip once at a point; the level's audio sets it (no sound while it is empty).
    std::function<void(const std::shared_ptr<AudioClip>& clip, Vec2 at)> PlayClip;
};
