/*
 * Fills two sets of buffers at start, then adds the `array` set into a running sum each frame;
 * `list` only occupies memory.
 */
#include "devtools/testbed/TestM.h"

#include "engine/Random.h"

void TestM::Start() {
    // Must not be negative, or the cast yields a huge count. The default needs 512 MiB of integers
    // per set.
    const auto count = static_cast<size_t>(bufferCount);
    array.assign(count, Point{});
    list.clear();
    list.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        Point p;
        p.buffer.resize(MAX_BUFFER_SIZE_2);
        for (auto& v : p.buffer) v = Random::Range(0, MAX_BUFFER_SIZE);
        list.push_back(std::move(p));
    }
    for (Point& p : array) {
        p.buffer.resize(MAX_BUFFER_SIZE_2);
        for (auto& v : p.buffer) v = Random::Range(0, MAX_BUFFER_SIZE_2);
    }
}

void TestM::Update() {
    // 32-bit sum that wraps, as the load is meant to.
    std::uint32_t total = static_cast<std::uint32_t>(sum);
    for (const Point& p : array)
        for (std::int32_t v : p.buffer) total += static_cast<std::uint32_t>(v);
    sum = static_cast<std::int32_t>(total);
}
