/*
 * Feeds LocalPushNotifications with files, in its inbox or given by path, and checks when the
 * handler is offered each one and where the file ends up. Nothing is delivered before Start;
 * afterwards Update reads the waiting files and calls the handler, whose result decides what
 * follows. True means taken, and an inbox file then moves to the opened folder; false keeps the
 * notification to be offered again. An unreadable inbox file moves to the rejected folder, but
 * only once it is old enough not to be still in writing. A file given by path stays where it is.
 */
#include "services/LocalPushNotifications.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"
#include "services/RandomId.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

LocalPushNotifications::Options In(const fs::path& folder, bool permission = true) {
    return LocalPushNotifications::Options{folder, permission, 1, 1};
}

// Writes a notification as a sender should: elsewhere first, then moved into the inbox.
void Drop(const fs::path& inbox, const std::string& file, const std::string& text, bool settled = true) {
    // The temporary file lies beside the inbox folder, normally on the same disk, so the rename is
    // a single step and a half-written file does not show up in the inbox.
    fs::path temp = inbox.parent_path() / (file + ".part");
    ASSERT_TRUE(ProfileFiles::WriteBytes(temp, text));
    // Sets the write time ten seconds back, which the rename keeps, so the file counts as settled
    // at once and the test need not wait.
    if (settled) fs::last_write_time(temp, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    fs::create_directories(inbox);
    fs::rename(temp, inbox / file);
}

}  // namespace

TEST(PushNotifications, ANotificationInTheInboxIsDeliveredOnceAfterStart) {
    TempFolder profile;
    LocalPushNotifications push(In(profile.Path() / "push"));
    std::vector<PushNotification> opened;
    Drop(push.InboxFolder(), "n1.json",
         R"({"id": "771", "title": "Coins!", "data": {"notification_type": "gift", "qzet735862947": 100}})");
    PumpFrames([&] { push.Update(); }, 3);   // not started: nothing is taken from the inbox
    EXPECT_TRUE(fs::exists(push.InboxFolder() / "n1.json"));

    // Returning true tells the client that the notification was taken, which lets it move the file
    // out of the inbox. The count of one after five frames shows that it is not delivered again.
    push.Start("app-id", [&](const PushNotification& n) { opened.push_back(n); return true; });
    PumpFrames([&] { push.Update(); }, 5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, "771");
    EXPECT_EQ(opened[0].title, "Coins!");
    EXPECT_EQ(opened[0].data["notification_type"], "gift");
    EXPECT_EQ(opened[0].data["qzet735862947"], 100);
    EXPECT_FALSE(fs::exists(push.InboxFolder() / "n1.json"));
    EXPECT_TRUE(fs::exists(profile.Path() / "push" / "opened" / "n1.json"));

    // There is no id here, so "support" comes from the file name without its extension.
    Drop(push.InboxFolder(), "support.json", R"({"data": {"notification_type": "support"}})");
    PumpFrames([&] { push.Update(); }, 5);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].id, "support") << "without an id, the file's name serves";
    EXPECT_EQ(opened[1].data.size(), 1u);
}

TEST(PushNotifications, AFileThatDoesNotReadIsRejectedOnceSettledAndWaitsWhileFresh) {
    TempFolder profile;
    LocalPushNotifications push(In(profile.Path() / "push"));
    int delivered = 0;
    push.Start("app-id", [&](const PushNotification&) { ++delivered; return true; });
    // Cut off in the middle of a string and left with a fresh write time, as a file looks while
    // its sender is still writing. It cannot be parsed, but that is not yet an error.
    Drop(push.InboxFolder(), "writing.json", R"({"id": "half)", false);
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    PumpFrames([&] { push.Update(); }, 3);
    EXPECT_EQ(Log::ErrorCount(), errors) << "a file still being written is left alone";
    EXPECT_TRUE(fs::exists(push.InboxFolder() / "writing.json"));

    struct Case { const char* file; const char* text; };
    // One text is not JSON at all; the other is valid JSON but a list where an object is needed.
    // Both are backdated, so each is rejected with one logged error, while the fresh file still
    // adds none.
    for (Case c : {Case{"broken.json", "{ nope"}, Case{"list.json", "[1, 2]"}}) Drop(push.InboxFolder(), c.file, c.text);
    PumpFrames([&] { push.Update(); }, 3);
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 2);
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(fs::exists(profile.Path() / "push" / "rejected" / "broken.json"));
    EXPECT_TRUE(fs::exists(profile.Path() / "push" / "rejected" / "list.json"));
}

TEST(PushNotifications, AGivenFileIsDeliveredOnceTheClientStartsAndIsLeftInPlace) {
    TempFolder profile;
    fs::path given = profile.Path() / "notification.json";
    // The numeric id 42 reaches the handler as the text "42", while the values under data keep
    // their own type: "500" stays a string.
    ASSERT_TRUE(ProfileFiles::WriteBytes(given, R"({"id": 42, "data": {"qzeu735862947": "500"}})"));
    LocalPushNotifications push(In(profile.Path() / "push"));
    // Given before Start, so the client has to remember it through the three idle updates and
    // deliver it once a handler exists.
    push.OpenNotificationFile(given);
    std::vector<PushNotification> opened;
    PumpFrames([&] { push.Update(); }, 3);
    push.Start("app-id", [&](const PushNotification& n) { opened.push_back(n); return true; });
    PumpFrames([&] { push.Update(); }, 5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, "42");
    EXPECT_EQ(opened[0].data["qzeu735862947"], "500");
    EXPECT_TRUE(fs::exists(given));
}

TEST(PushNotifications, PermissionPlayerIdAndExternalUserId) {
    TempFolder profile;
    std::string playerId;
    // Both rounds use the same folder, so the second must find the player id the first one stored.
    // It also shows that a player who refuses permission gets an id too.
    for (bool permission : {true, false}) {
        SCOPED_TRACE(permission);
        LocalPushNotifications push(In(profile.Path() / "push", permission));
        std::optional<bool> answer;
        // Asked before Start, yet the answer comes only with the Update, like the other answers
        // here.
        push.PromptForPermission([&](bool v) { answer = v; });
        EXPECT_FALSE(answer.has_value());
        push.Start("app-id", [](const PushNotification&) { return true; });
        EXPECT_EQ(push.PlayerId(), "") << "the subscription comes later";
        push.Update();
        EXPECT_EQ(answer, std::optional<bool>(permission));
        EXPECT_TRUE(RandomId::IsHex32(push.PlayerId()));
        // Only the first round fills this in; the second compares its own id with it.
        if (playerId.empty()) playerId = push.PlayerId();
        EXPECT_EQ(push.PlayerId(), playerId) << "one player id per profile";
        push.SetExternalUserId("analytics-device");
    }
    // Neither started nor updated, so the external id must have been read from the folder on
    // construction.
    LocalPushNotifications again(In(profile.Path() / "push"));
    EXPECT_EQ(again.ExternalUserId(), "analytics-device");
}

TEST(PushNotifications, ANotificationTheGameCannotTakeYetIsHeldAndMovedOnlyOnceTaken) {
    TempFolder profile;
    fs::path given = profile.Path() / "given.json";
    ASSERT_TRUE(ProfileFiles::WriteBytes(given, R"({"id": "g1", "data": {"notification_type": "support"}})"));
    LocalPushNotifications push(In(profile.Path() / "push"));
    Drop(push.InboxFolder(), "i1.json", R"({"id": "i1", "data": {"notification_type": "support"}})");
    push.OpenNotificationFile(given);
    // The handler captures this by reference, so setting it later changes the answers of the
    // handler already registered.
    bool ready = false;
    std::vector<std::string> offered, taken;
    push.Start("app-id", [&](const PushNotification& n) {
        offered.push_back(n.id);
        if (ready) taken.push_back(n.id);
        return ready;
    });
    PumpFrames([&] { push.Update(); }, 5);
    EXPECT_TRUE(taken.empty());
    // Five frames with a refusing handler must bring the same notification back at least twice; a
    // client that dropped it after one offer would stop at 1.
    EXPECT_GE(std::count(offered.begin(), offered.end(), "g1"), 2) << "offered again while held";
    EXPECT_TRUE(fs::exists(push.InboxFolder() / "i1.json")) << "not moved before it is taken";
    EXPECT_FALSE(fs::exists(profile.Path() / "push" / "opened" / "i1.json"));

    ready = true;
    PumpFrames([&] { push.Update(); }, 5);
    // The given file comes before the inbox file although the inbox file was dropped first. Each
    // id appears once, so the earlier refusals did not leave duplicates behind.
    EXPECT_EQ(taken, (std::vector<std::string>{"g1", "i1"}));
    EXPECT_FALSE(fs::exists(push.InboxFolder() / "i1.json"));
    EXPECT_TRUE(fs::exists(profile.Path() / "push" / "opened" / "i1.json"));
    EXPECT_TRUE(fs::exists(given));
}
