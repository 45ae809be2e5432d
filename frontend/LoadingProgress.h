#pragma once
#include <string>
#include <vector>

// The percentage of the loading screen: it rises in n even steps (the first 0, the last exactly
// 1) as counted time passes, at most one step per frame, and reaches 1 no sooner than the
// minimum time. While the load is not ready the count is held just below the minimum time, so the
// percentage waits at the last step below that share.
class LoadingProgress {
public:
    LoadingProgress(int steps, float minimumSeconds);

    // One frame of `deltaTime` seconds; `ready` is whether the load could be activated now.
    // Answers the value shown.
    float Advance(float deltaTime, bool ready);
    float value() const { return progress_; }
    bool done() const { return progress_ == 1; }
    const std::vector<float>& steps() const { return steps_; }
    // The value as the screen writes it: the integer part of the percentage, then " %".
    static std::string Text(float progress);

private:
    std::vector<float> steps_;
    float minimum_;
    float counted_ = 0;
    int index_ = 0;
    float progress_ = 0;
};
