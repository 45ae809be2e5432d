#pragma once
#include <cstdint>

// One rewarded-ad slot: how many ads were shown in the current window, when the last one was
// shown, and the window's limits. A slot allows MaxCountOfShowAds shows as long as each follows
// the previous one within MaxTimeOutSec seconds, and is free again MaxTimeOutSec seconds after
// the last show.
struct ShowAdsType {
    static constexpr const char* XmlName = "ShowAdsType";

    // Ads shown in the current window.
    std::int32_t NumberOfShowAds = 0;
    // UTC date and time of the last show in 100-ns ticks since 0001-01-01; 0 for never.
    std::int64_t BeginTicks = 0;
    // Shows allowed per window.
    std::int32_t MaxCountOfShowAds = 0;
    // Length of the window in seconds.
    float MaxTimeOutSec = 0;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("NumberOfShowAds", self.NumberOfShowAds);
        visit("BeginTicks", self.BeginTicks);
        visit("MaxCountOfShowAds", self.MaxCountOfShowAds);
        visit("MaxTimeOutSec", self.MaxTimeOutSec);
    }

    bool operator==(const ShowAdsType&) const = default;
};
