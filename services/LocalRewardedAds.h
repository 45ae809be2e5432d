#pragma once
#include "services/AnswerQueue.h"
#include "services/IRewardedAds.h"

#include <memory>
#include <vector>

// The ad client of this build: no network, no real ads. With a presenter the ad is the window
// layer's card and its result is the player's; without one it ends with the configured result.
class LocalRewardedAds : public IRewardedAds {
public:
    struct Options {
        bool supported = true;
        bool ready = true;                       // whether a loaded ad waits for every placement
        AdResult result = AdResult::Finished;    // the end of a headless ad
        std::vector<std::string> placements;     // the placements that have ads; empty: every placement
        int adSeconds = 5;                       // the card's countdown
        int answerDelayFrames = 1;               // frames to initialise, and to end a headless ad
    };

    explicit LocalRewardedAds(Options options);

    bool IsSupported() const override { return options.supported; }
    bool IsInitialized() const override { return initialized; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    bool Show(const std::string& placementId, std::function<void(AdResult)> onFinish) override;
    void SetPresenter(IAdPresenter* p) override { presenter = p; }
    void Update() override { answers.Update(); }

    bool IsShowing() const { return showing; }
    bool TestMode() const { return testMode; }

private:
    bool HasAd(const std::string& placementId) const;
    void Finish(std::function<void(AdResult)> onFinish, AdResult result);

    Options options;
    bool initializing = false;
    bool initialized = false;
    bool testMode = false;
    bool showing = false;
    IAdPresenter* presenter = nullptr;
    AnswerQueue answers{"rewarded ads"};
    std::shared_ptr<char> lifetime = std::make_shared<char>();   // a card that ends after this client is gone is ignored
};
