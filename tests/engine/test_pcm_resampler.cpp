#include "engine/audio/PcmResampler.h"

#include <gtest/gtest.h>

TEST(PcmResampler, PlaysFasterOrSlowerByInterpolation) {
    const std::vector<int16_t> ramp = {0, 100, 200, 300, 400, 500, 600, 700};
    struct Case { double pitch; std::vector<int16_t> expected; };
    for (const Case& c : {Case{1, ramp}, Case{2, {0, 200, 400, 600}}, Case{3, {0, 300, 600}},
                          Case{0.5, {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700}},
                          Case{1.5, {0, 150, 300, 450, 600}}}) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(ResamplePcm16(ramp.data(), ramp.size(), 1, c.pitch), c.expected);
    }
}

TEST(PcmResampler, KeepsChannelsApart) {
    // Left rises, right falls.
    const std::vector<int16_t> stereo = {0, 1000, 100, 900, 200, 800, 300, 700};
    EXPECT_EQ(ResamplePcm16(stereo.data(), 4, 2, 2), (std::vector<int16_t>{0, 1000, 200, 800}));
    EXPECT_EQ(ResamplePcm16(stereo.data(), 4, 2, 0.5),
              (std::vector<int16_t>{0, 1000, 50, 950, 100, 900, 150, 850, 200, 800, 250, 750, 300, 700}));
}

TEST(PcmResampler, NothingFromNothing) {
    const int16_t one[] = {42};
    EXPECT_TRUE(ResamplePcm16(one, 0, 1, 1).empty());
    EXPECT_TRUE(ResamplePcm16(one, 1, 1, 0).empty());
    EXPECT_TRUE(ResamplePcm16(one, 1, 0, 1).empty());
    EXPECT_EQ(ResamplePcm16(one, 1, 1, 2), (std::vector<int16_t>{42}));
}
