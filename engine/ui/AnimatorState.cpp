/*
 * Builds the tracks of animator states and measures how long a state lasts. The factories fill a
 * track's target, end value and timing; unless From is called on the result, the start value is
 * read when the state begins.
 */
#include "engine/ui/AnimatorState.h"

#include <algorithm>

AnimationTrack AnimationTrack::Position(std::string path, Vec2 to, float duration, Ease ease) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = Property::AnchoredPosition;
    t.to[0] = to.x;
    t.to[1] = to.y;
    t.duration = duration;
    t.ease = ease;
    return t;
}

AnimationTrack AnimationTrack::Scale(std::string path, Vec2 to, float duration, Ease ease) {
    // Both properties use the first two components, so just the property differs from Position.
    AnimationTrack t = Position(std::move(path), to, duration, ease);
    t.property = Property::LocalScale;
    return t;
}

AnimationTrack AnimationTrack::Fade(std::string path, float to, float duration, Ease ease) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = Property::Alpha;
    t.to[0] = to;
    t.duration = duration;
    t.ease = ease;
    return t;
}

AnimationTrack AnimationTrack::Tint(std::string path, Color to, float duration, Ease ease) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = Property::Color;
    t.to[0] = to.r;
    t.to[1] = to.g;
    t.to[2] = to.b;
    t.to[3] = to.a;
    t.duration = duration;
    t.ease = ease;
    return t;
}

// The duration stays 0: the object switches once, at `at` seconds.
AnimationTrack AnimationTrack::Show(std::string path, bool active, float at) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = Property::Active;
    t.to[0] = active ? 1.f : 0.f;
    t.start = at;
    return t;
}

AnimationTrack& AnimationTrack::From(float a, float b, float c, float d) {
    hasFrom = true;
    from[0] = a;
    from[1] = b;
    from[2] = c;
    from[3] = d;
    return *this;
}

// Tracks at 0 to 0.25 and 0.5 to 0.75 with an event at 1 give 1. An event with a negative time
// never lengthens the state, since it takes its moment from this result.
float AnimatorState::Length() const {
    float length = 0;
    for (const AnimationTrack& t : tracks) length = std::max(length, t.start + t.duration);
    for (const AnimationEvent& e : events) length = std::max(length, e.time);
    return length;
}
