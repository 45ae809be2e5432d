/*
 * Turns elapsed time and the readiness of a load into a stepped percentage, using a table of even
 * shares built once and an index that moves forward through it.
 */
#include "frontend/LoadingProgress.h"

#include <algorithm>

LoadingProgress::LoadingProgress(int steps, float minimumSeconds) : minimum_(minimumSeconds) {
    // At least two steps, since a single one would divide by zero.
    const int n = std::max(steps, 2);
    for (int i = 0; i < n; ++i) steps_.push_back(static_cast<float>(i) / static_cast<float>(n - 1));
}

float LoadingProgress::Advance(float deltaTime, bool ready) {
    counted_ += deltaTime;
    // Held below the minimum time, so the last step waits for the load.
    if (!ready && counted_ >= minimum_) counted_ = minimum_ - 0.1f;
    if (steps_[static_cast<size_t>(index_)] <= counted_ / minimum_) {
        progress_ = steps_[static_cast<size_t>(index_)];
        if (index_ < static_cast<int>(steps_.size()) - 1) ++index_;
    }
    return progress_;
}

std::string LoadingProgress::Text(float progress) {
    return std::to_string(static_cast<int>(progress * 100)) + " %";
}
