#include "engine/Random.h"

#include "engine/Log.h"

#include <chrono>

namespace {

Random::State Seeded(int seed) {
    // Each word follows from the one before by a linear congruential step, so no seed gives
    // the all-zero state.
    Random::State state;
    state.x = std::uint32_t(seed);
    state.y = state.x * 1812433253u + 1;
    state.z = state.y * 1812433253u + 1;
    state.w = state.z * 1812433253u + 1;
    return state;
}

Random::State& Current() {
    // Until the game seeds it, the generator starts from the clock, as a fresh run should.
    static Random::State state =
        Seeded(int(std::chrono::system_clock::now().time_since_epoch().count() & 0x7FFFFFFF));
    return state;
}

constexpr std::uint32_t valueMask = 0x7FFFFF;

}  // namespace

void Random::InitState(int seed) { Current() = Seeded(seed); }

Random::State Random::GetState() { return Current(); }

void Random::SetState(const State& state) {
    if (state == State{}) {
        Log::Error("random state of four zero words refused; the generator keeps its state");
        return;
    }
    Current() = state;
}

std::uint32_t Random::NextWord() {
    State& s = Current();
    std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = std::uint32_t(std::int64_t(max) - std::int64_t(min));
    return int(std::int64_t(min) + std::int64_t(NextWord() % span));
}

float Random::Value() { return float(NextWord() & valueMask) / float(valueMask); }

float Random::Range(float min, float max) {
    const float t = Value();
    // Weighted this way, t = 0 gives min and t = 1 gives max exactly.
    return (1.0f - t) * min + t * max;
}

Vec2 Random::InsideUnitCircle() {
    while (true) {
        Vec2 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (point.x * point.x + point.y * point.y <= 1.0f) return point;
    }
}

int Random::StringToHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return int(hash);
}
