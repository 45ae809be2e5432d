#include "engine/scene/Gradient.h"

#include <algorithm>
#include <cmath>

Gradient::Gradient(std::initializer_list<Key> keys) {
    for (const Key& k : keys) AddKey(k.time, k.color);
}

void Gradient::AddKey(float time, Color color) {
    if (!std::isfinite(time)) return;
    auto at = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    keys_.insert(at, {time, color});
}

Color Gradient::Evaluate(float time) const {
    if (keys_.empty()) return Color::White();
    if (!(time > keys_.front().time)) return keys_.front().color;
    if (time >= keys_.back().time) return keys_.back().color;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    return span > 0 ? Color::Lerp(a.color, b.color, (time - a.time) / span) : b.color;
}
