/*
 * Exercises the Services hub as a whole: which hub is current, how one Update reaches the services
 * it owns, and how ServicesConfig is filled from JSON. Requests are made first and their answers
 * collected in locals by callbacks, then the hub is pumped and the locals are checked. The current
 * hub and the Log counters are shared by the whole process, so the tests compare counts with
 * values taken beforehand and turn quiet logging off again when done.
 */
#include "services/Services.h"

#include "engine/Log.h"
#include "services/LocalAnalytics.h"
#include "services/ProfileFiles.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// A games service that counts its polls and answers nothing.
struct CountingGames : IGamesService {
    // Points at a counter owned by the test, which must outlive the hub that owns this service.
    int* updates;
    explicit CountingGames(int* u) : updates(u) {}
    bool HasLocalUser() const override { return true; }
    bool IsSignedIn() const override { return false; }
    std::string PlayerName() const override { return "Fake"; }
    void SignIn(std::function<void(bool)>) override {}
    void SignOut() override {}
    void ReportAchievementProgress(const std::string&, double, std::function<void(bool)>) override {}
    void SubmitScore(const std::string&, std::int64_t, std::function<void(bool)>) override {}
    void ShowAchievements() override {}
    void ShowLeaderboard(const std::string&) override {}
    void ShowAllLeaderboards() override {}
    void OpenSavedGame(const std::string&, std::function<void(bool, const SavedGame&)>) override {}
    void ReadSavedGame(const SavedGame&, std::function<void(bool, const std::vector<std::uint8_t>&)>) override {}
    void CommitSavedGame(const SavedGame&, std::vector<std::uint8_t>, const SavedGameUpdate&, std::function<void(bool)>) override {}
    void SetScreenPresenter(IGamesScreenPresenter*) override {}
    void Update() override { ++*updates; }
};

}  // namespace

TEST(Services, TheCurrentHubIsTheInstalledOneAndAStrayCallGetsAnOfflineOne) {
    // The stray-call checks below only mean something while no hub is installed.
    ASSERT_FALSE(Services::HasCurrent());
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    Services& offline = Services::Current();
    int afterFirst = Log::ErrorCount();
    Services::Current().Analytics().LogEvent("Stray");
    offline.Update();
    Log::SetQuiet(false);
    // An upper bound, not an equality: no new error is also accepted, as when an earlier stray
    // call in the same process has already been reported.
    EXPECT_LE(afterFirst, errors + 1);
    EXPECT_EQ(Log::ErrorCount(), afterFirst) << "one error for the first stray call only";
    EXPECT_EQ(&Services::Current(), &offline);

    // Declared outside the block so that it is still alive while the hub and its games service are
    // destroyed.
    int updates = 0;
    {
        Services::Replacements r;
        r.gamesService = std::make_unique<CountingGames>(&updates);
        Services hub(ServicesConfig{}, std::move(r));
        // Null as the previous hub shows that the offline one handed out above was never counted
        // as installed.
        EXPECT_EQ(Services::SetCurrent(&hub), nullptr);
        EXPECT_EQ(&Services::Current(), &hub);
        EXPECT_EQ(Services::Current().GamesService().PlayerName(), "Fake");
        Services::Current().Update();
        Services::Current().Update();
        // Two hub updates make exactly two polls, so the hub passes each Update on once.
        EXPECT_EQ(updates, 2);
    }
    EXPECT_FALSE(Services::HasCurrent()) << "a hub that ends stops being current";
}

TEST(Services, OneUpdateDeliversTheAnswersOfEveryServiceIntoTheProfile) {
    TempFolder profile;
    // The settings and the push file lie beside the hub's own profile folder, not in it, so
    // whatever is found in that folder later was put there by the hub.
    fs::path settings = profile.Path() / "settings.json";
    ASSERT_TRUE(ProfileFiles::WriteJson(settings, json{{"ad_count_rewarded_shows", 5}}));
    fs::path given = profile.Path() / "given.json";
    ASSERT_TRUE(ProfileFiles::WriteJson(given, json{{"id", "p1"}, {"data", {{"notification_type", "support"}}}}));

    ServicesConfig config;
    config.profileFolder = profile.Path() / "profile";
    // A plain file path stands in for the URL, and its answer still counts as Remote, not as
    // cached or default.
    config.remoteSettingsUrl = settings.string();
    config.push.files = {given};
    config.ads.result = AdResult::Skipped;
    // Accept is the default, so a sign-in that answers false proves this setting reached the games
    // service.
    config.games.signIn = SignInAnswer::Refuse;
    Services hub(config);

    std::optional<RemoteSettingsOrigin> origin;
    // Set before the fetch, so the handler is in place when the answer is delivered.
    hub.RemoteSettings().SetAnswerHandler([&](const RemoteSettingsAnswer& a) { origin = a.Origin(); });
    hub.RemoteSettings().Fetch({}, {});
    std::optional<bool> signedIn;
    hub.GamesService().SignIn([&](bool v) { signedIn = v; });
    std::vector<std::string> pushed;
    hub.Push().Start("app", [&](const PushNotification& n) { pushed.push_back(n.id); return true; });
    hub.Ads().Initialize("1234567", true);
    hub.Analytics().LogEvent("MenuScene");
    hub.EngineAnalytics().LogEvent("MenuScene");

    // Only the hub is updated from here on; three frames are enough for the settings, sign-in,
    // push and ads answers alike.
    PumpFrames([&] { hub.Update(); }, 3);
    EXPECT_EQ(origin, std::optional<RemoteSettingsOrigin>(RemoteSettingsOrigin::Remote));
    EXPECT_EQ(signedIn, std::optional<bool>(false));
    EXPECT_EQ(pushed, std::vector<std::string>{"p1"});
    EXPECT_TRUE(hub.Ads().IsInitialized());
    EXPECT_EQ(hub.HelpDesk().Status(), HelpDeskStatus::Initialized) << "the help desk starts with the hub";
    std::optional<AdResult> ad;
    // Has to follow the pump above, because an ad cannot be shown until Initialize has had its
    // Update.
    ASSERT_TRUE(hub.Ads().Show("rewardedVideo", [&](AdResult r) { ad = r; }));
    PumpFrames([&] { hub.Update(); }, 3);
    EXPECT_EQ(ad, std::optional<AdResult>(AdResult::Skipped));

    fs::path folder = config.profileFolder;
    EXPECT_TRUE(fs::exists(folder / "analytics" / "analytics.jsonl"));
    EXPECT_TRUE(fs::exists(folder / "analytics" / "engine-analytics.jsonl"));
    EXPECT_TRUE(fs::exists(folder / "remote_settings_cache.json"));
    EXPECT_TRUE(fs::exists(folder / "device_id.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "push" / "inbox"));
    // Only the length is checked, not the text of the id.
    EXPECT_EQ(hub.Device().DeviceId().size(), 32u);
}

TEST(ServicesConfig, AnswersAreReadFromJsonAndBadMembersKeepTheirValues) {
    ServicesConfig config;
    Log::SetQuiet(true);
    // The counters run for the whole process, so the checks at the end are relative to these
    // starting values.
    int errors = Log::ErrorCount();
    int warnings = Log::WarningCount();
    // Returns true although some members are bad: a bad member is skipped on its own and the good
    // ones around it still apply. The text "yes" for a boolean, 0 seconds, the unknown "colour"
    // and the array passed next are four problems, which together account for the three errors and
    // one warning expected below.
    EXPECT_TRUE(config.ReadAnswers(json::parse(R"({
        "signIn": "never", "playerName": "Ada", "adResult": "failed", "adsReady": false,
        "adPlacements": ["rewardedVideo"], "pushPermission": false, "supportMessage": "Help",
        "answerDelayFrames": 4, "helpDeskStarts": "yes", "adSeconds": 0, "colour": "blue"
    })"), "test"));
    // An array has no members to read, so the whole call is refused and the values read before it
    // stay.
    EXPECT_FALSE(config.ReadAnswers(json::array(), "test"));
    Log::SetQuiet(false);
    EXPECT_EQ(config.games.signIn, SignInAnswer::Never);
    EXPECT_EQ(config.games.playerName, "Ada");
    EXPECT_EQ(config.ads.result, AdResult::Failed);
    EXPECT_FALSE(config.ads.ready);
    EXPECT_EQ(config.ads.placements, std::vector<std::string>{"rewardedVideo"});
    EXPECT_FALSE(config.push.permission);
    EXPECT_EQ(config.helpDesk.message, std::optional<std::string>("Help"));
    EXPECT_EQ(config.answerDelayFrames, 4);
    EXPECT_TRUE(config.helpDesk.starts) << "\"yes\" is not a boolean";
    EXPECT_EQ(config.ads.seconds, 5) << "0 is out of range";
    EXPECT_EQ(Log::ErrorCount(), errors + 3);
    EXPECT_EQ(Log::WarningCount(), warnings + 1);
}

TEST(ServicesConfig, AnswersFileIsReadAndAMissingOneKeepsTheDefaults) {
    TempFolder folder;
    fs::path file = folder.Path() / "answers.json";
    ASSERT_TRUE(ProfileFiles::WriteBytes(file, R"({"signIn": "refuse", "adResult": "skipped"})"));
    ServicesConfig config;
    EXPECT_TRUE(config.ReadAnswersFile(file));
    EXPECT_EQ(config.games.signIn, SignInAnswer::Refuse);
    EXPECT_EQ(config.ads.result, AdResult::Skipped);

    // A fresh config, so the check at the end compares with real defaults and not with the answers
    // read above.
    ServicesConfig untouched;
    Log::SetQuiet(true);
    EXPECT_FALSE(untouched.ReadAnswersFile(folder.Path() / "none.json"));
    // Reuses the path of the good file, so this time the file exists but does not parse, unlike
    // the missing one before it.
    ASSERT_TRUE(ProfileFiles::WriteBytes(file, "{ broken"));
    EXPECT_FALSE(untouched.ReadAnswersFile(file));
    Log::SetQuiet(false);
    EXPECT_EQ(untouched.games.signIn, SignInAnswer::Accept);
}
