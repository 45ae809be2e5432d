#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEndScene.h"

class AsyncSceneLoad;
class Text;

// Stands between the level map and a level: loads the level scene of the player's current level
// in the background while it shows a random tip and a percentage that rises in a random number of
// even steps, and activates the level itself when the percentage reaches 100.
class LoadScene : public FrontEndScene {
public:
    Ref<Text> labelInfo, labelLoading, labelPercent;
    std::map<int, std::string> Dictionary_Description;
    float MinimumTimeLeftLoading = 3;
    // The number of steps of the percentage, from 11 to 16.
    int rndStepPercent = 11;

    static constexpr int TIP_COUNT = 17;

    void Start() override;
    void InitLang();
    void DumpState(nlohmann::json& fields) const override;

    static void Build();

    // What the loading routine has reached, for the dump and the tests.
    float progress() const { return progress_; }
    const std::vector<std::string>& shownPercents() const { return shown_; }

private:
    Routine Init();
    Routine LoadGameScene();

    std::shared_ptr<AsyncSceneLoad> asyncLoad_;
    float progress_ = 0;
    std::string loading_;
    std::vector<std::string> shown_;
};
