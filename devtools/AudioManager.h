#pragma once
#include <memory>

#include "engine/Math.h"

class AudioClip;
class AudioSource;
class Transform;

// Plays a clip once on a temporary object that removes itself when the clip is over.
class AudioManager {
public:
    // At and attached to an emitter; returns the source it made (null without a clip).
    static AudioSource* Play(const std::shared_ptr<AudioClip>& clip, Transform& emitter, float volume = 1,
                             float pitch = 1);
    // At a fixed point of the world.
    static AudioSource* Play(const std::shared_ptr<AudioClip>& clip, Vec2 point, float volume = 1, float pitch = 1);
};
