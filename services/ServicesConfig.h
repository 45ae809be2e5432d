#pragma once
#include "services/IDeviceInfo.h"
#include "services/IRewardedAds.h"
#include "services/IWebFetch.h"
#include "services/LocalGamesService.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Everything the local services are built from: where they keep their files, the one address
// they may fetch from, and how the stand-ins answer.
struct ServicesConfig {
    // The player's profile folder; empty keeps nothing between runs.
    std::filesystem::path profileFolder;
    // The remote settings: an http or https URL, or a local file; empty answers from cache and defaults.
    std::string remoteSettingsUrl;
    nlohmann::ordered_json remoteDefaults = nlohmann::ordered_json::object();
    // Frames before a stand-in answers.
    int answerDelayFrames = 1;
    WebFetchOptions webFetch;

    struct Games {
        SignInAnswer signIn = SignInAnswer::Accept;
        std::string playerName = "Player";
        bool hasLocalUser = true;
    } games;

    struct Ads {
        bool supported = true;
        bool ready = true;
        AdResult result = AdResult::Finished;
        std::vector<std::string> placements;      // empty: every placement has an ad
        int seconds = 5;
    } ads;

    struct Push {
        bool permission = true;
        int inboxPollFrames = 30;
        std::vector<std::filesystem::path> files;  // notifications given on the command line
        // The secret that push coin commands are signed with, at least MinSigningKeyLength
        // characters; empty: no signed command is honoured. Never logged.
        std::string signingKey;
    } push;
    static constexpr std::size_t MinSigningKeyLength = 32;
    // The environment variable that may hold the push signing key.
    static constexpr const char* SigningKeyVariable = "TD_PUSH_SIGNING_KEY";

    struct HelpDesk {
        bool starts = true;
        std::optional<std::string> message;        // what a panel without a window sends; none: closed unsent
    } helpDesk;

    // The device's clock; empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> clock;

    // Device facts given whole instead of read from the system.
    std::optional<DeviceFacts> deviceFacts;

    // Reads the stand-ins' answers from a JSON object such as
    // {"signIn": "never", "playerName": "Ada", "adResult": "skipped", "adsReady": false,
    //  "adPlacements": ["rewardedVideo"], "pushPermission": false, "helpDeskStarts": true,
    //  "supportMessage": "text", "answerDelayFrames": 3, "remoteSettingsUrl": "https://...",
    //  "pushSigningKey": "<at least 32 characters>"}.
    // A member of the wrong kind is logged with where and keeps its value; unknown members are
    // logged and ignored. Answers false when the document is not an object.
    bool ReadAnswers(const nlohmann::ordered_json& answers, const std::string& where);
    // The same from a file; false (logged) when it does not read.
    bool ReadAnswersFile(const std::filesystem::path& file);
    // Takes the push signing key from the environment (SigningKeyVariable) when it is set there;
    // a key too short is logged and not taken. Read before the services file, which may override it.
    void ReadEnvironment();
};
