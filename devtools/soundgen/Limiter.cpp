#include "devtools/soundgen/Limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

float Limiter::SoftClip(float x, float knee, float ceiling) {
    float m = std::fabs(x);
    if (m <= knee) return x;
    float room = ceiling - knee;
    float y = knee + room * std::tanh((m - knee) / room);
    return x < 0.0f ? -y : y;
}

void Limiter::Apply(SoundBuffer& sound, float ceiling, bool loop) {
    const std::size_t n = sound.Length();
    if (n == 0) return;
    const std::size_t window = std::max<std::size_t>(1, std::size_t(sound.SampleRate() * 0.004));
    const double release = std::exp(-1.0 / (0.12 * sound.SampleRate()));

    auto sampleAt = [&](std::size_t i) -> float {
        if (i < n) return sound[i];
        return loop ? sound[i % n] : 0.0f;
    };
    auto needed = [&](std::size_t i) -> float {
        float m = std::fabs(sampleAt(i));
        return m > ceiling ? ceiling / m : 1.0f;
    };

    // The smallest needed gain over the next `window` samples (a sliding minimum).
    std::vector<float> ahead(n + window);
    std::deque<std::size_t> candidates;
    const std::size_t total = n + 2 * window;
    std::vector<float> need(total);
    for (std::size_t i = 0; i < total; ++i) need[i] = needed(i);
    for (std::size_t i = total; i-- > 0;) {
        while (!candidates.empty() && need[candidates.back()] >= need[i]) candidates.pop_back();
        candidates.push_back(i);
        while (candidates.front() >= i + window) candidates.pop_front();
        if (i < ahead.size()) ahead[i] = need[candidates.front()];
    }
    // Averaged over the window before each sample: a smooth fall that is still low enough at
    // every peak, since each averaged value looked ahead past that peak.
    std::vector<float> smooth(n);
    // Before a one-shot's start the first window's minimum stands in: still low enough there.
    double sum = 0.0;
    std::size_t head = 0;
    std::vector<float> ring(window);
    for (std::size_t i = 0; i < window; ++i) {
        ring[i] = loop ? ahead[(n * window - window + i) % n] : ahead[0];
        sum += ring[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
        sum += ahead[i] - ring[head];
        ring[head] = ahead[i];
        head = (head + 1) % window;
        smooth[i] = float(std::min(1.0, sum / double(window)));
    }
    // A slow recovery; for a loop it runs twice so the start already knows the end's state.
    double gain = 1.0;
    int passes = loop ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            double target = smooth[i];
            gain = target < gain ? target : target + (gain - target) * release;
            if (pass == passes - 1) sound[i] = SoftClip(float(sound[i] * gain), ceiling * 0.97f, ceiling);
        }
    }
}
