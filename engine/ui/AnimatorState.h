#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Tween.h"

// One animated value of a state: what it moves, on which object below the animator, from where
// to where and when.
struct AnimationTrack {
    enum class Property {
        AnchoredPosition,  // the rectangle's anchored position (x, y)
        LocalScale,        // the transform's scale (x, y)
        Alpha,             // a canvas group's alpha, else the graphic's colour alpha (x)
        Color,             // the graphic's colour (x, y, z, w as r, g, b, a)
        Active,            // the object shown (x above 0.5) or hidden, at the track's start
    };

    // A path below the animator's object ("Panel_Down" or "Panel/Label"); empty: the object itself.
    std::string path;
    Property property = Property::AnchoredPosition;
    // Without a start value the track starts from where the value is when the state begins.
    bool hasFrom = false;
    float from[4] = {0, 0, 0, 0};
    float to[4] = {0, 0, 0, 0};
    // Seconds into the state.
    float start = 0;
    float duration = 0;
    Ease ease = Ease::Linear;

    static AnimationTrack Position(std::string path, Vec2 to, float duration, Ease ease = Ease::Linear);
    static AnimationTrack Scale(std::string path, Vec2 to, float duration, Ease ease = Ease::Linear);
    static AnimationTrack Fade(std::string path, float to, float duration, Ease ease = Ease::Linear);
    static AnimationTrack Tint(std::string path, Color to, float duration, Ease ease = Ease::Linear);
    static AnimationTrack Show(std::string path, bool active, float at = 0);
    // Sets a start value.
    AnimationTrack& From(float a, float b = 0, float c = 0, float d = 0);
};

// A call of a named handler on the animator's object at a moment of a state.
struct AnimationEvent {
    // Seconds into the state; a negative time means the state's end.
    float time = -1;
    std::string functionName;
};

// A state of an animator: tracks that play together, and events.
struct AnimatorState {
    std::string name;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
    // Starts over at the end.
    bool loop = false;
    float speed = 1;

    // The end of the last track (at least a frame's worth of nothing when it has none).
    float Length() const;
};

// What a transition waits for: a named boolean on or off, a trigger, or an integer compared with
// a threshold.
struct AnimatorCondition {
    enum class Mode { If, IfNot, Trigger, Equals, NotEqual, Greater, Less };
    Mode mode = Mode::If;
    std::string parameter;
    int threshold = 0;
};

// A move from one state (or any state) to another when every condition holds.
struct AnimatorTransition {
    // The state it leaves; empty: any state but the target.
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // Waits until the state has played this share of its length (when `hasExitTime`).
    bool hasExitTime = false;
    float exitTime = 1;
};
