/*
 * Fetches remote settings from a loopback server, a local file or no address at all, and checks
 * which source the answer names: the fetch itself, the cache of an earlier start, or the defaults.
 * Start bundles one client with its web fetch and collects the answers; a new Start on the same
 * cache file plays the next launch of the game. An answer arrives only through Update, so each
 * test asks and then pumps until one is there. The last test needs no client and checks how the
 * typed getters convert values.
 */
#include "services/LocalRemoteSettings.h"

#include "engine/Log.h"
#include "services/CurlWebFetch.h"
#include "services/LoopbackHttpServer.h"
#include "services/ProfileFiles.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using json = nlohmann::ordered_json;

// One start of the game: a client that fetches once and the answers it handed over.
struct Start {
    // Must stay above settings: members are built in declaration order and destroyed in reverse,
    // and settings is constructed with this fetch.
    CurlWebFetch fetch;
    LocalRemoteSettings settings;
    std::vector<RemoteSettingsAnswer> answers;

    Start(const std::string& address, const std::filesystem::path& cache, json defaults = json::object())
        : settings(fetch, LocalRemoteSettings::Options{address, cache, std::move(defaults), 1}) {
        // The handler keeps this object's address, so a Start has to stay where it was built and
        // must not be copied or moved.
        settings.SetAnswerHandler([this](const RemoteSettingsAnswer& a) { answers.push_back(a); });
    }
    void Update() {
        // The order lets a transfer that finishes now reach the settings in the same call.
        fetch.Update();
        settings.Update();
    }
    // Meant for one call per Start, since it expects that no answer has arrived yet. The returned
    // reference points into answers, so it holds only while the object lives and no further answer
    // is added.
    const RemoteSettingsAnswer& FetchOnce() {
        settings.Fetch(json{{"expansionFlag", false}}, json{{"level", 0}, {"score", 0}});
        EXPECT_TRUE(answers.empty()) << "the answer comes in a later Update";
        EXPECT_TRUE(PumpUntil([this] { Update(); }, [this] { return !answers.empty(); }));
        return answers.back();
    }
};

}  // namespace

TEST(RemoteSettings, OnlyAFreshServerAnswerIsRemoteAndALaterStartAnswersFromTheCache) {
    TempFolder profile;
    auto cache = profile.Path() / "remote_settings.json";
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Running());
    // The server says 5 and the default is 2, so the value confirms what the origin claims.
    server.SetJson(R"({"ad_count_rewarded_shows": 5, "remote_config_version": "v7"})");
    std::string address = server.Url("/json");
    json defaults = {{"ad_count_rewarded_shows", 2}};

    {
        Start first(address, cache, defaults);
        // Before any fetch the defaults already serve, marked as pending.
        EXPECT_EQ(first.settings.Current().Origin(), RemoteSettingsOrigin::Default);
        EXPECT_EQ(first.settings.Current().Status(), RemoteSettingsStatus::Pending);
        const RemoteSettingsAnswer& a = first.FetchOnce();
        EXPECT_EQ(a.Origin(), RemoteSettingsOrigin::Remote);
        EXPECT_EQ(a.Status(), RemoteSettingsStatus::Success);
        EXPECT_EQ(a.GetInt("ad_count_rewarded_shows", 0), 5);
        EXPECT_EQ(first.settings.Current().GetString("remote_config_version", ""), "v7");
        EXPECT_TRUE(std::filesystem::exists(cache));
    }
    // The address stays the same, but nothing listens there any more, so the next starts have to
    // do without the server.
    server.Stop();
    Log::SetQuiet(true);
    {
        Start second(address, cache, defaults);
        const RemoteSettingsAnswer& a = second.FetchOnce();
        // Origin and status are separate: the fetch failed and carries an error text, yet the
        // values, including the 5 from the first start, are usable.
        EXPECT_EQ(a.Origin(), RemoteSettingsOrigin::Cached);
        EXPECT_EQ(a.Status(), RemoteSettingsStatus::Failed);
        EXPECT_FALSE(a.Error().empty());
        EXPECT_EQ(a.GetInt("ad_count_rewarded_shows", 0), 5);
        EXPECT_EQ(second.answers.size(), 1u);
    }
    // With neither server nor cache only the defaults are left: 2 again, and no trace of the key
    // that only the server had sent.
    std::filesystem::remove(cache);
    {
        Start third(address, cache, defaults);
        const RemoteSettingsAnswer& a = third.FetchOnce();
        EXPECT_EQ(a.Origin(), RemoteSettingsOrigin::Default);
        EXPECT_EQ(a.GetInt("ad_count_rewarded_shows", 0), 2);
        EXPECT_FALSE(a.HasKey("remote_config_version"));
    }
    Log::SetQuiet(false);
}

TEST(RemoteSettings, ABrokenAnswerKeepsTheCacheItHad) {
    TempFolder profile;
    auto cache = profile.Path() / "remote_settings.json";
    ASSERT_TRUE(ProfileFiles::WriteJson(cache, json{{"number_of_attempts_get_id", 7}}));
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Running());
    Log::SetQuiet(true);
    // Valid JSON that is not an object, text that is not JSON, and an empty body. Each costs one
    // logged error, and the 7 must still come from the cache; these starts have no defaults that
    // could supply it.
    for (const char* body : {"[1, 2, 3]", "{ not json", ""}) {
        SCOPED_TRACE(body);
        server.SetJson(body);
        int errors = Log::ErrorCount();
        Start start(server.Url("/json"), cache);
        const RemoteSettingsAnswer& a = start.FetchOnce();
        EXPECT_EQ(a.Origin(), RemoteSettingsOrigin::Cached);
        EXPECT_EQ(a.GetInt("number_of_attempts_get_id", 0), 7);
        EXPECT_EQ(Log::ErrorCount(), errors + 1);
    }
    Log::SetQuiet(false);
}

TEST(RemoteSettings, ALocalFileStandsInForTheServer) {
    TempFolder profile;
    auto file = profile.Path() / "settings.json";
    ASSERT_TRUE(ProfileFiles::WriteJson(file, json{{"update_interval_min_remote_config", 60}}));
    for (std::string address : {file.string(), "file://" + file.string()}) {
        SCOPED_TRACE(address);
        Start start(address, profile.Path() / "cache.json");
        const RemoteSettingsAnswer& a = start.FetchOnce();
        EXPECT_EQ(a.Origin(), RemoteSettingsOrigin::Remote);
        // The fallback 720 differs from the stored 60, so a key that was not found would show.
        EXPECT_EQ(a.GetInt("update_interval_min_remote_config", 720), 60);
    }
    Log::SetQuiet(true);
    Start missing((profile.Path() / "none.json").string(), profile.Path() / "no-cache.json");
    EXPECT_EQ(missing.FetchOnce().Origin(), RemoteSettingsOrigin::Default);
    Log::SetQuiet(false);
}

TEST(RemoteSettings, NoAddressAnswersTheDefaultsAndNeverTouchesTheNetwork) {
    TempFolder profile;
    // Even without an address the answer comes through a later Update, as FetchOnce expects, so
    // callers need no special case.
    Start start("", profile.Path() / "cache.json", json{{"a", 1}});
    const RemoteSettingsAnswer& a = start.FetchOnce();
    EXPECT_EQ(a.Origin(), RemoteSettingsOrigin::Default);
    EXPECT_EQ(a.GetInt("a", 0), 1);
    EXPECT_EQ(start.fetch.InFlight(), 0u);
}

TEST(RemoteSettings, AFetchAskedForWhileOneIsUnderWayIsServedByIt) {
    TempFolder profile;
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Running());
    Start start(server.Url("/json"), profile.Path() / "cache.json");
    // The second request is made before any Update, while the first is still under way, and must
    // join it instead of starting its own.
    start.settings.Fetch({}, {});
    start.settings.Fetch({}, {});
    ASSERT_TRUE(PumpUntil([&] { start.Update(); }, [&] { return !start.answers.empty(); }));
    // A few more frames give a second answer the chance to turn up; without them the count of one
    // would prove little.
    PumpFrames([&] { start.Update(); }, 5);
    EXPECT_EQ(start.answers.size(), 1u);
    EXPECT_EQ(server.Requests(), 1);
}

TEST(RemoteSettingsAnswer, TypedGettersFallBackToTheDefault) {
    RemoteSettingsAnswer a(RemoteSettingsOrigin::Remote, RemoteSettingsStatus::Success, json::parse(R"({
        "int": 42, "float": 60.0, "half": 1.5, "big": 99999999999, "text_int": "17", "text": "abc",
        "yes": true, "one": 1, "two": 2, "text_true": "True", "level": {"difficultyhard": 1.25, "5": "0.8"},
        "level_text": "{\"5\": 0.9}", "null": null
    })"));
    struct IntCase { const char* key; int expected; };
    // 60.0 is whole and becomes 60, while 1.5 is not and gives the fallback. 99999999999 exceeds
    // the int maximum of 2147483647, so it falls back rather than being cut. The text "17" is read
    // as a number; "abc", a boolean and a missing key are not.
    for (IntCase c : {IntCase{"int", 42}, {"float", 60}, {"half", -1}, {"big", -1}, {"text_int", 17},
                      {"text", -1}, {"yes", -1}, {"missing", -1}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(a.GetInt(c.key, -1), c.expected);
    }
    struct BoolCase { const char* key; bool fallback; bool expected; };
    // Besides true itself, the number 1 and the text "True" count as true. For "abc" and the
    // missing key the fallback is true, so a getter that simply answered false would be caught.
    for (BoolCase c : {BoolCase{"yes", false, true}, {"one", false, true}, {"two", false, false},
                       {"text_true", false, true}, {"text", true, true}, {"missing", true, true}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(a.GetBool(c.key, c.fallback), c.expected);
    }
    EXPECT_EQ(a.GetString("text", "d"), "abc");
    // A number is turned into text, but null and an object give the default.
    EXPECT_EQ(a.GetString("int", "d"), "42");
    EXPECT_EQ(a.GetString("null", "d"), "d");
    EXPECT_EQ(a.GetString("level", "d"), "d");
    // Compared after parsing, so the spacing of the returned text does not matter.
    EXPECT_EQ(json::parse(a.GetJson("level", "{}")), json::parse(R"({"difficultyhard": 1.25, "5": "0.8"})"));
    // A value that is itself text holding JSON comes back as it is, without a second layer of
    // quotes.
    EXPECT_EQ(a.GetJson("level_text", "{}"), "{\"5\": 0.9}");
    EXPECT_EQ(a.GetJson("missing", "{}"), "{}");
    // A key set to null is present, although GetString above treats its value as absent.
    EXPECT_TRUE(a.HasKey("null"));
    EXPECT_FALSE(a.HasKey("Level 31"));
}
