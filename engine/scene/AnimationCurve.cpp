/*
 * Keeps keys sorted as they are added, so evaluation can find the two around a time by binary
 * search and blend them.
 */
#include "engine/scene/AnimationCurve.h"

#include <algorithm>
#include <cmath>

AnimationCurve::AnimationCurve(std::initializer_list<Key> keys) {
    for (const Key& k : keys) AddKey(k.time, k.value);
}

void AnimationCurve::AddKey(float time, float value) {
    if (!std::isfinite(time) || !std::isfinite(value)) return;
    std::vector<Key>& keys = keys_.edit();
    // Goes behind keys of equal time, which keeps their insertion order.
    auto at = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    keys.insert(at, {time, value});
}

float AnimationCurve::Evaluate(float time) const {
    const std::vector<Key>& keys = keys_.get();
    if (keys.empty()) return 0;
    // Written as a negation so that a NaN time also returns here, before the search.
    if (!(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}
