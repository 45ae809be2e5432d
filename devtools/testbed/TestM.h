#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"

// A memory and arithmetic load: a million buffers of random integers made at the first frame,
// and every integer of one set of them added up once per frame.
class TestM : public Component {
public:
    static constexpr int MAX_BUFFER_SIZE = 1048576;
    static constexpr int MAX_BUFFER_SIZE_2 = 128;

    // One buffer of integers.
    struct Point {
        std::vector<std::int32_t> buffer;
    };

    // How many buffers each set holds (a smaller load for a quick try).
    int bufferCount = MAX_BUFFER_SIZE;
    std::int32_t sum = 0;
    std::vector<Point> array;
    std::vector<Point> list;

    void Start() override;
    void Update() override;
};
