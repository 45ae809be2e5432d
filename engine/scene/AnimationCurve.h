#pragma once
#include <initializer_list>
#include <vector>

#include "engine/scene/KeyList.h"

// A value that changes over a span (usually 0..1 of a particle's life): keys of (time, value),
// straight lines between them, the first and last values held beyond the ends.
class AnimationCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
    };

    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    AnimationCurve(std::initializer_list<Key> keys);
    static AnimationCurve Constant(float value) { return AnimationCurve({{0, value}, {1, value}}); }
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
        return AnimationCurve({{timeStart, valueStart}, {timeEnd, valueEnd}});
    }

    void AddKey(float time, float value);
    const std::vector<Key>& keys() const { return keys_.get(); }
    // 0 for a curve without keys.
    float Evaluate(float time) const;

private:
    KeyList<Key> keys_;
};
