/*
 * Assembles the services, taking each from the replacements or building the local one from the
 * config, and polls them in a fixed order. The web fetch comes first because the local remote
 * settings keep a reference to it. Separately, a process-wide pointer names the hub that Current()
 * hands out; SetCurrent swaps it, and an offline hub serves while it is null.
 */
#include "services/Services.h"

#include "engine/Log.h"
#include "services/CurlWebFetch.h"
#include "services/LocalAnalytics.h"
#include "services/LocalDeviceInfo.h"
#include "services/LocalGamesService.h"
#include "services/LocalHelpDesk.h"
#include "services/LocalPushNotifications.h"
#include "services/LocalRemoteSettings.h"
#include "services/LocalRewardedAds.h"

namespace fs = std::filesystem;

namespace {

// Not owned: whoever installs a hub keeps it alive, and its destructor clears the pointer.
Services* current = nullptr;

// Without a profile folder the path stays empty. Joining the name to it would give a relative
// path, and files would land in the working directory.
fs::path Under(const fs::path& profile, const char* name) { return profile.empty() ? fs::path() : profile / name; }

}  // namespace

Services::Services(ServicesConfig cfg, Replacements r) : config(std::move(cfg)) {
    // Refers to the member and not to cfg, which has been moved from by now.
    const fs::path& profile = config.profileFolder;
    int delay = config.answerDelayFrames;

    // A replaced fetch also serves the local remote settings built below, so a test can feed them
    // through it.
    webFetch = r.webFetch ? std::move(r.webFetch) : std::make_unique<CurlWebFetch>(config.webFetch);
    if (r.remoteSettings) {
        remoteSettings = std::move(r.remoteSettings);
    } else {
        LocalRemoteSettings::Options o;
        o.address = config.remoteSettingsUrl;
        o.cacheFile = Under(profile, "remote_settings_cache.json");
        o.defaults = config.remoteDefaults;
        o.answerDelayFrames = delay;
        remoteSettings = std::make_unique<LocalRemoteSettings>(*webFetch, std::move(o));
    }
    // Both analytics services get the same folder and differ only in their first option.
    analytics = r.analytics ? std::move(r.analytics)
                            : std::make_unique<LocalAnalytics>(LocalAnalytics::Options{"analytics", Under(profile, "analytics"), delay, config.clock});
    engineAnalytics = r.engineAnalytics ? std::move(r.engineAnalytics)
                                        : std::make_unique<LocalAnalytics>(
                                              LocalAnalytics::Options{"engine-analytics", Under(profile, "analytics"), delay, config.clock});
    if (r.gamesService) {
        gamesService = std::move(r.gamesService);
    } else {
        LocalGamesService::Options o;
        o.folder = Under(profile, "games");
        o.signInAnswer = config.games.signIn;
        o.playerName = config.games.playerName;
        o.hasLocalUser = config.games.hasLocalUser;
        o.answerDelayFrames = delay;
        o.clock = config.clock;
        gamesService = std::make_unique<LocalGamesService>(std::move(o));
    }
    if (r.push) {
        push = std::move(r.push);
    } else {
        push = std::make_unique<LocalPushNotifications>(
            LocalPushNotifications::Options{Under(profile, "push"), config.push.permission, config.push.inboxPollFrames, delay});
    }
    // Runs for a replaced push service too, in the order of the config and before the first
    // Update.
    for (const fs::path& file : config.push.files) push->OpenNotificationFile(file);
    if (r.ads) {
        ads = std::move(r.ads);
    } else {
        LocalRewardedAds::Options o;
        o.supported = config.ads.supported;
        o.ready = config.ads.ready;
        o.result = config.ads.result;
        o.placements = config.ads.placements;
        o.adSeconds = config.ads.seconds;
        o.answerDelayFrames = delay;
        ads = std::make_unique<LocalRewardedAds>(std::move(o));
    }
    // Only the local help desk is started here; a replacement is taken as it was given.
    if (r.helpDesk) {
        helpDesk = std::move(r.helpDesk);
    } else {
        helpDesk = std::make_unique<LocalHelpDesk>(
            LocalHelpDesk::Options{Under(profile, "support"), config.helpDesk.starts, config.helpDesk.message, delay});
        // The help desk starts itself with the application.
        helpDesk->Start();
    }
    if (r.device) {
        device = std::move(r.device);
    } else {
        LocalDeviceInfo::Options o;
        o.profileFolder = profile;
        o.facts = config.deviceFacts;
        o.clock = config.clock;
        // Without a profile the option keeps its default value.
        if (!profile.empty()) o.openedUrlsFile = profile / "opened-urls.txt";
        device = std::make_unique<LocalDeviceInfo>(std::move(o));
    }
}

Services::~Services() {
    // A hub that is no longer installed leaves its successor in place when it is destroyed.
    if (current == this) current = nullptr;
}

void Services::Update() {
    // Polled ahead of the remote settings, so that a web answer delivered now reaches them before
    // their own Update in the same frame.
    webFetch->Update();
    remoteSettings->Update();
    analytics->Update();
    engineAnalytics->Update();
    gamesService->Update();
    push->Update();
    ads->Update();
    helpDesk->Update();
    device->Update();
}

Services& Services::Current() {
    if (current) return *current;
    // Built at the first stray call and kept until the program ends, so the error is logged once
    // and the reference stays valid. It is not installed as current: HasCurrent() still answers
    // false, and a hub installed later takes over.
    static std::unique_ptr<Services> offline;
    if (!offline) {
        Log::Error("services: used before the game installed them; an offline set that keeps nothing serves");
        offline = std::make_unique<Services>(ServicesConfig{});
    }
    return *offline;
}

// The answer lets a caller put the earlier hub back afterwards, provided that hub is still alive.
Services* Services::SetCurrent(Services* hub) {
    Services* previous = current;
    current = hub;
    return previous;
}

bool Services::HasCurrent() { return current != nullptr; }
