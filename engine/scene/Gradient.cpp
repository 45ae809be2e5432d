/*
 * Keeps colour keys sorted by time and blends the two around the asked time; AddKey keeps the
 * order that Evaluate's binary search relies on.
 */
#include "engine/scene/Gradient.h"

#include <algorithm>
#include <cmath>

Gradient::Gradient(std::initializer_list<Key> keys) {
    for (const Key& k : keys) AddKey(k.time, k.color);
}

void Gradient::AddKey(float time, Color color) {
    if (!std::isfinite(time)) return;
    std::vector<Key>& keys = keys_.edit();
    // Lands after keys of equal time, so two keys at one inner time make a hard step.
    auto at = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    keys.insert(at, {time, color});
}

Color Gradient::Evaluate(float time) const {
    const std::vector<Key>& keys = keys_.get();
    if (keys.empty()) return Color::White();
    // Negated so that a NaN time also stops here; the search below would run off the end with it.
    if (!(time > keys.front().time)) return keys.front().color;
    if (time >= keys.back().time) return keys.back().color;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    return span > 0 ? Color::Lerp(a.color, b.color, (time - a.time) / span) : b.color;
}
