// The loading screen's percentage: even steps, at most one a frame, never before the minimum
// time, and held below the last step while the load is not ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/LoadingProgress.h"

namespace {

// The texts shown frame by frame at 60 frames a second, each once, until 100 % or `frames` ran out.
std::vector<std::string> Shown(int steps, int frames, int readyAtFrame, int* doneAt = nullptr) {
    LoadingProgress progress(steps, 3);
    std::vector<std::string> shown;
    for (int frame = 1; frame <= frames; ++frame) {
        std::string text = LoadingProgress::Text(progress.Advance(1.f / 60, frame >= readyAtFrame));
        if (shown.empty() || shown.back() != text) shown.push_back(text);
        if (progress.done()) {
            if (doneAt) *doneAt = frame;
            break;
        }
    }
    return shown;
}

}  // namespace

TEST(LoadingProgress, ElevenAndSixteenStepsShowTheirPercentagesInTurn) {
    int doneAt = 0;
    EXPECT_EQ(Shown(11, 1000, 1, &doneAt),
              (std::vector<std::string>{"0 %", "10 %", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %", "90 %",
                                        "100 %"}));
    // A load that is ready at once still takes the whole minimum time (180 frames of 1/60 s).
    EXPECT_GE(doneAt, 180);
    EXPECT_LE(doneAt, 181);
    EXPECT_EQ(Shown(16, 1000, 1),
              (std::vector<std::string>{"0 %", "6 %", "13 %", "20 %", "26 %", "33 %", "40 %", "46 %", "53 %", "60 %",
                                        "66 %", "73 %", "80 %", "86 %", "93 %", "100 %"}));
}

TEST(LoadingProgress, ASlowLoadHoldsAtNinetyWithElevenStepsAndNinetyThreeWithSixteen) {
    struct Case {
        int steps;
        const char* held;
    };
    for (Case c : {Case{11, "90 %"}, Case{16, "93 %"}}) {
        SCOPED_TRACE(c.steps);
        // Ten seconds without the load ready: the percentage waits at its last step below 96.67 %.
        std::vector<std::string> shown = Shown(c.steps, 600, 100000);
        EXPECT_EQ(shown.back(), c.held);
        // Ready at frame 700: one more step, and 100 %.
        int doneAt = 0;
        shown = Shown(c.steps, 2000, 700, &doneAt);
        EXPECT_EQ(shown.back(), "100 %");
        EXPECT_EQ(shown[shown.size() - 2], c.held);
        EXPECT_GE(doneAt, 700);
        EXPECT_LE(doneAt, 700 + 6) << "the last step follows soon after the load is ready";
    }
}

TEST(LoadingProgress, MovesAtMostOneStepAFrame) {
    // A frame as long as the whole minimum time still moves one step only.
    LoadingProgress progress(11, 3);
    std::vector<float> values;
    for (int frame = 0; frame < 12; ++frame) values.push_back(progress.Advance(5, true));
    for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(values[static_cast<size_t>(i)], i / 10.f) << i;
    EXPECT_TRUE(progress.done());
}
