/*
 * Acts as an ad service without a network: the end of initialisation, a refused show and the end
 * of an ad are all posted to the queue that Update polls. Show accepts nothing until the answer to
 * Initialize has run. An accepted ad raises the showing flag and ends through Finish, either with
 * the configured result or with the one the presenter's card reports.
 */
#include "services/LocalRewardedAds.h"

#include "engine/Log.h"

#include <algorithm>
#include <memory>

LocalRewardedAds::LocalRewardedAds(Options opts) : options(std::move(opts)) {}

void LocalRewardedAds::Initialize(const std::string& gameId, bool test) {
    if (!options.supported) {
        Log::Warning("rewarded ads: not supported on this device");
        return;
    }
    if (gameId.empty()) {
        Log::Error("rewarded ads: initialise without a game id; ads stay off");
        return;
    }
    // The first accepted call decides testMode; a repeated one posts no second answer.
    if (initializing || initialized) return;
    initializing = true;
    testMode = test;
    answers.Post([this] {
        initializing = false;
        initialized = true;
    }, options.answerDelayFrames);
}

bool LocalRewardedAds::HasAd(const std::string& placementId) const {
    if (placementId.empty()) return false;
    return options.placements.empty() ||
           std::find(options.placements.begin(), options.placements.end(), placementId) != options.placements.end();
}

bool LocalRewardedAds::IsReady(const std::string& placementId) const {
    return options.supported && initialized && options.ready && !showing && HasAd(placementId);
}

void LocalRewardedAds::Finish(std::function<void(AdResult)> onFinish, AdResult result) {
    answers.Post([this, onFinish = std::move(onFinish), result] {
        // Cleared before the handler runs, so that onFinish can show the next ad at once.
        showing = false;
        if (onFinish) onFinish(result);
    }, options.answerDelayFrames);
}

bool LocalRewardedAds::Show(const std::string& placementId, std::function<void(AdResult)> onFinish) {
    // False means that onFinish will not be called; after true the result comes through the queue.
    if (!options.supported || !initialized || !HasAd(placementId)) return false;
    // Posted directly and not through Finish, which would clear showing while the other ad is
    // still on screen.
    if (showing || !options.ready) {
        // An ad is on screen already, or none has loaded: the show fails.
        answers.Post([onFinish = std::move(onFinish)] {
            if (onFinish) onFinish(AdResult::Failed);
        }, options.answerDelayFrames);
        return true;
    }
    showing = true;
    if (!presenter) {
        Finish(std::move(onFinish), options.result);
        return true;
    }
    // Shared, so that copies of the callback see the same flag.
    auto answered = std::make_shared<bool>(false);
    presenter->PresentAd(placementId, options.adSeconds,
                         [this, alive = std::weak_ptr<char>(lifetime), answered, onFinish = std::move(onFinish),
                          placementId](AdResult result) mutable {
                             // Tested before any member is touched: the presenter may keep the
                             // callback longer than this client lives.
                             if (alive.expired()) return;
                             if (*answered) {
                                 Log::Warning("rewarded ads: the card of \"" + placementId + "\" ended twice; the first end counts");
                                 return;
                             }
                             *answered = true;
                             Finish(std::move(onFinish), result);
                         });
    return true;
}
