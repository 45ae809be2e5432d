#pragma once
#include <initializer_list>
#include <vector>

#include "engine/Math.h"
#include "engine/scene/KeyList.h"

// A colour that changes over a span (usually 0..1 of a particle's life): keys of (time, colour
// with alpha), blended in straight lines, the end colours held beyond the ends.
class Gradient {
public:
    struct Key {
        float time = 0;
        Color color;
    };

    Gradient() = default;
    // Keys in any order; they are sorted by time.
    Gradient(std::initializer_list<Key> keys);
    // From one colour to another over 0..1.
    static Gradient Of(Color start, Color end) { return Gradient({{0, start}, {1, end}}); }

    void AddKey(float time, Color color);
    const std::vector<Key>& keys() const { return keys_.get(); }
    // White for a gradient without keys.
    Color Evaluate(float time) const;

private:
    KeyList<Key> keys_;
};
