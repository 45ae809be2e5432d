// The service stand-ins' readers against documents no honest source sends: nested far too deep,
// larger than their limit, or holding text that is not UTF-8. Each is refused with one logged
// line (or written with replacement characters) and the game goes on with what it had.
#include "engine/Log.h"
#include "services/CurlWebFetch.h"
#include "services/LocalPushNotifications.h"
#include "services/LocalRemoteSettings.h"
#include "services/LoopbackHttpServer.h"
#include "services/ProfileFiles.h"
#include "services/ServiceTestUtil.h"
#include "services/ServicesConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// The arrays sit inside an object, which is a level of its own, so DeepArrays(64) is 65 levels
// deep, one past the limit of 64. The brackets are balanced and the text is valid JSON, which
// leaves the depth as the only reason to refuse it. It is built as plain text, so no deep JSON
// value exists on the test's side.
std::string DeepArrays(int depth) {
    return "{\"Level 07\": " + std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']') +
           "}";
}

// One fetch of a client at address with a cache file; answers the answer.
RemoteSettingsAnswer FetchOnce(const std::string& address, const fs::path& cache) {
    // Declared before settings, which is built on it, so it is also destroyed after it.
    CurlWebFetch fetch;
    // The default of 2 differs from the 7 that the tests put in the cache, so the value alone
    // shows where an answer came from.
    LocalRemoteSettings settings(fetch, LocalRemoteSettings::Options{address, cache, json{{"ad_count_rewarded_shows", 2}}, 1});
    std::optional<RemoteSettingsAnswer> answer;
    settings.SetAnswerHandler([&](const RemoteSettingsAnswer& a) { answer = a; });
    settings.Fetch(json::object(), json::object());
    EXPECT_TRUE(PumpUntil(
        [&] {
            // The fetch is updated first, so that a transfer finished in this round can reach the
            // settings in the same round.
            fetch.Update();
            settings.Update();
        },
        [&] { return answer.has_value(); }));
    // If the wait ran out, a plain answer is returned and the caller's own checks go on, instead
    // of an empty optional being read.
    return answer.value_or(RemoteSettingsAnswer());
}

}  // namespace

TEST(HostileDocuments, ARemoteSettingsAnswerTooDeepOrTooLargeIsRefusedAndTheCacheServes) {
    TempFolder profile;
    const fs::path cache = profile.Path() / "remote_settings_cache.json";
    const fs::path answerFile = profile.Path() / "answer.json";
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Running());
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The filler alone fills the limit of 4194304 bytes, and the key and brackets around it push
    // the text past it. It is valid and shallow, so only its size can be the reason.
    std::string large = "{\"remote_config_version\": \"" + std::string(LocalRemoteSettings::MaxAnswerBytes, 'v') + "\"}";
    const Case cases[] = {
        {"100,000 deep", DeepArrays(100000), "nested deeper than 64 levels"},
        {"just past the depth", DeepArrays(64), "nested deeper than 64 levels"},
        {"larger than the limit", large, "larger than 4194304 bytes"},
    };
    // Each document comes once from a file and once over HTTP, since the two routes read the bytes
    // differently but must end in the same refusal.
    for (bool overHttp : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (overHttp ? " over http" : " from a file"));
            // Written anew for each case, so that damage done by one case could not hide in the
            // next or be blamed on it.
            ASSERT_TRUE(ProfileFiles::WriteJson(cache, json{{"ad_count_rewarded_shows", 7}}));
            std::string address = answerFile.string();
            if (overHttp) {
                server.SetJson(c.text);
                address = server.Url("/json");
            } else {
                ASSERT_TRUE(ProfileFiles::WriteBytes(answerFile, c.text));
            }
            Log::SetQuiet(true);
            // The count is shared by the whole run, so each case compares against its own starting
            // value.
            const int errors = Log::ErrorCount();
            RemoteSettingsAnswer answer = FetchOnce(address, cache);
            Log::SetQuiet(false);
            // The web fetch stops a larger answer itself, with a line of its own.
            if (!overHttp || std::string(c.what) != "larger than the limit") {
                EXPECT_EQ(Log::ErrorCount(), errors + 1) << "one line";
                EXPECT_NE(Log::LastError().find(c.reason), std::string::npos) << Log::LastError();
            }
            // A refused answer falls back to the cache, not to the defaults: 7 and not 2. The file
            // is then read again to show that the refused text did not replace it.
            EXPECT_EQ(answer.Origin(), RemoteSettingsOrigin::Cached);
            EXPECT_EQ(answer.GetInt("ad_count_rewarded_shows", 0), 7) << "the cache is left as it was";
            EXPECT_EQ(ProfileFiles::ReadJson(cache, "cache"), json({{"ad_count_rewarded_shows", 7}}));
        }
    }
}

TEST(HostileDocuments, AnAnswerWithManyKeysIsReadWhole) {
    TempFolder profile;
    std::string text = "{";
    // The comma goes in front of every key but the first. The numbers 0 to 99999 have 488890
    // digits in all, written twice, and about 8 more characters per entry bring the text to
    // roughly 1.78 million bytes.
    for (int i = 0; i < 100000; ++i) text += (i ? ",\"key_" : "\"key_") + std::to_string(i) + "\":" + std::to_string(i);
    text += ",\"ad_count_rewarded_shows\": 4}";
    // Keeps the test about the number of keys: above the limit, the answer would be refused for
    // its size instead.
    ASSERT_LT(text.size(), LocalRemoteSettings::MaxAnswerBytes);
    const fs::path answerFile = profile.Path() / "answer.json";
    ASSERT_TRUE(ProfileFiles::WriteBytes(answerFile, text));
    RemoteSettingsAnswer answer = FetchOnce(answerFile.string(), profile.Path() / "cache.json");
    EXPECT_EQ(answer.Origin(), RemoteSettingsOrigin::Remote);
    // 100000 numbered keys and the one added after the loop. The default has the same name as that
    // last key, so it is overridden by 4 and adds no entry.
    EXPECT_EQ(answer.Values().size(), 100001u);
    EXPECT_EQ(answer.GetInt("ad_count_rewarded_shows", 0), 4);
    EXPECT_EQ(answer.GetInt("key_99999", 0), 99999);
}

TEST(HostileDocuments, TextThatIsNotUtf8IsRefusedOnReadingAndReplacedOnWriting) {
    TempFolder profile;
    const fs::path answerFile = profile.Path() / "answer.json";
    const fs::path cache = profile.Path() / "cache.json";
    ASSERT_TRUE(ProfileFiles::WriteJson(cache, json{{"ad_count_rewarded_shows", 7}}));
    // The byte FE cannot occur in UTF-8. The literal is split after it because a hex escape takes
    // in every hex digit that follows, and the 1 would otherwise become part of it.
    ASSERT_TRUE(ProfileFiles::WriteBytes(answerFile, "{\"remote_config_version\": \"v\xFE" "1\"}"));
    Log::SetQuiet(true);
    RemoteSettingsAnswer answer = FetchOnce(answerFile.string(), cache);
    Log::SetQuiet(false);
    EXPECT_EQ(answer.Origin(), RemoteSettingsOrigin::Cached);
    // A text the game itself holds (a name from a data file, an id it was given) is written
    // with replacement characters rather than failing the write.
    const fs::path file = profile.Path() / "player.json";
    ASSERT_TRUE(ProfileFiles::WriteJson(file, json{{"externalUserId", "id\xFE" "7"}}));
    std::optional<json> written = ProfileFiles::ReadJson(file, "player");
    ASSERT_TRUE(written);
    // EF BF BD is the UTF-8 form of the replacement character U+FFFD: one bad byte became one such
    // character, and the text around it is unchanged.
    EXPECT_EQ((*written)["externalUserId"], "id\xEF\xBF\xBD" "7");
}

TEST(HostileDocuments, AServicesFileOrAPushFileTooDeepIsRefusedWithOneLine) {
    TempFolder folder;
    const fs::path file = folder.Path() / "deep.json";
    ASSERT_TRUE(ProfileFiles::WriteBytes(file, "{\"adPlacements\": " + std::string(100000, '[') + std::string(100000, ']') + "}"));
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    ServicesConfig config;
    EXPECT_FALSE(config.ReadAnswersFile(file));
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_NE(Log::LastError().find("nested deeper than 64 levels"), std::string::npos) << Log::LastError();
    // A refused file must leave the configuration as it was, with nothing taken from the part
    // before the nesting.
    EXPECT_TRUE(config.ads.placements.empty());

    ASSERT_TRUE(ProfileFiles::WriteBytes(file, "{\"id\": \"n1\", \"data\": " + std::string(30000, '[') +
                                                   std::string(30000, ']') + "}"));
    // Taken again, because the refusal above has already raised the count by one.
    errors = Log::ErrorCount();
    EXPECT_FALSE(LocalPushNotifications::ReadNotification(file, "deep"));
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_NE(Log::LastError().find("nested deeper than 64 levels"), std::string::npos) << Log::LastError();
    Log::SetQuiet(false);
}
