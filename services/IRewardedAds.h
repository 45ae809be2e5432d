#pragma once
#include <functional>
#include <string>

// How a shown ad ended.
enum class AdResult { Finished = 0, Skipped = 1, Failed = 2 };

// The window layer's ad card: a short full-screen card for the placement with a countdown of
// the given seconds and a skip button. It calls done exactly once: Finished when the countdown
// ran out, Skipped when the player skipped, Failed when it could not show the card.
class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    virtual void PresentAd(const std::string& placementId, int seconds, std::function<void(AdResult)> done) = 0;
};

// The rewarded-video ad client.
class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;
    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    // Starts the client; it reports initialised a few frames later.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    // Shows the placement's ad and reports its end to onFinish inside a later Update. Answers
    // false, and never calls back, when the client is not initialised or the placement has no ad.
    virtual bool Show(const std::string& placementId, std::function<void(AdResult)> onFinish) = 0;
    // The window layer's ad card; null plays the configured result without a window.
    virtual void SetPresenter(IAdPresenter* presenter) = 0;
    virtual void Update() = 0;
};
