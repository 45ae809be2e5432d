#pragma once
#include "services/IAnalytics.h"
#include "services/IDeviceInfo.h"
#include "services/IGamesService.h"
#include "services/IHelpDesk.h"
#include "services/IPushNotifications.h"
#include "services/IRemoteSettings.h"
#include "services/IRewardedAds.h"
#include "services/IWebFetch.h"
#include "services/ServicesConfig.h"

#include <memory>

// The game's services, one of each, and the one Update that polls them all (once per frame, on
// the main thread, where every answer is delivered). The game reaches the current hub through
// Services::Current(); tests install their own hub, or replace single services when building one.
class Services {
public:
    // Services that take the place of the local ones; those left empty are built from the config.
    struct Replacements {
        std::unique_ptr<IWebFetch> webFetch;
        std::unique_ptr<IRemoteSettings> remoteSettings;
        std::unique_ptr<IAnalytics> analytics;
        std::unique_ptr<IAnalytics> engineAnalytics;
        std::unique_ptr<IGamesService> gamesService;
        std::unique_ptr<IPushNotifications> push;
        std::unique_ptr<IRewardedAds> ads;
        std::unique_ptr<IHelpDesk> helpDesk;
        std::unique_ptr<IDeviceInfo> device;
    };

    explicit Services(ServicesConfig config, Replacements replacements = {});
    // Stops being the current hub, when it is.
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    IWebFetch& WebFetch() { return *webFetch; }
    IRemoteSettings& RemoteSettings() { return *remoteSettings; }
    // The analytics service.
    IAnalytics& Analytics() { return *analytics; }
    // The engine's own analytics.
    IAnalytics& EngineAnalytics() { return *engineAnalytics; }
    IGamesService& GamesService() { return *gamesService; }
    IPushNotifications& Push() { return *push; }
    IRewardedAds& Ads() { return *ads; }
    IHelpDesk& HelpDesk() { return *helpDesk; }
    IDeviceInfo& Device() { return *device; }
    const ServicesConfig& Config() const { return config; }

    // Polls every service; their answers run inside this call.
    void Update();

    // The current hub. Used before one is installed, it logs one error and answers an offline hub
    // that keeps nothing, so a stray call never crashes.
    static Services& Current();
    // Installs hub as the current one (null removes it); answers the one it replaces.
    static Services* SetCurrent(Services* hub);
    static bool HasCurrent();

private:
    ServicesConfig config;
    // Declared first, destroyed last: the remote settings fetch through it.
    std::unique_ptr<IWebFetch> webFetch;
    std::unique_ptr<IRemoteSettings> remoteSettings;
    std::unique_ptr<IAnalytics> analytics;
    std::unique_ptr<IAnalytics> engineAnalytics;
    std::unique_ptr<IGamesService> gamesService;
    std::unique_ptr<IPushNotifications> push;
    std::unique_ptr<IRewardedAds> ads;
    std::unique_ptr<IHelpDesk> helpDesk;
    std::unique_ptr<IDeviceInfo> device;
};
