/*
 * Runs LocalHelpDesk through start-up, opening a support panel and closing it, then reads back the
 * request files it wrote. Start only begins the work and Update finishes it, and a panel opens
 * only once the status is Initialized. Without a presenter the desk closes the panel by itself
 * after some updates, sending the configured message if there is one; with a presenter the panel
 * stays open until the callback it was given is called. Either way the closed handler runs once
 * for each panel.
 */
#include "services/LocalHelpDesk.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The options list starts before the message, the reverse of this helper's parameters. No message
// means that the headless panel closes without sending.
LocalHelpDesk::Options In(const fs::path& folder, std::optional<std::string> message = std::nullopt, bool starts = true) {
    return LocalHelpDesk::Options{folder, starts, std::move(message), 1};
}

std::vector<json> Requests(const LocalHelpDesk& desk) {
    std::vector<fs::path> files;
    // With an error code, a folder that does not exist gives an empty list instead of an
    // exception, so a desk that wrote nothing can be checked too.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(desk.RequestsFolder(), ec)) files.push_back(e.path());
    // Directory order is unspecified; sorting by path makes the result repeatable.
    std::sort(files.begin(), files.end());
    std::vector<json> out;
    for (auto& f : files) out.push_back(*ProfileFiles::ReadJson(f, "request"));
    return out;
}

// Brings the desk to the state in which a panel may open; one Update after Start is enough.
void Started(LocalHelpDesk& desk) {
    desk.Start();
    desk.Update();
    ASSERT_EQ(desk.Status(), HelpDeskStatus::Initialized);
}

}  // namespace

TEST(HelpDesk, StartUpGoesThroughInProgressToItsResult) {
    struct Case { bool succeeds; HelpDeskStatus expected; };
    Log::SetQuiet(true);
    for (Case c : {Case{true, HelpDeskStatus::Initialized}, Case{false, HelpDeskStatus::Failed}}) {
        SCOPED_TRACE(c.succeeds);
        LocalHelpDesk desk(In({}, std::nullopt, c.succeeds));
        EXPECT_EQ(desk.Status(), HelpDeskStatus::NotInitialized);
        // Refused before Start and again while start-up is in progress. After the Update, opening
        // succeeds only where start-up did, so a failed desk keeps refusing.
        EXPECT_FALSE(desk.OpenSupportPanel());
        desk.Start();
        EXPECT_EQ(desk.Status(), HelpDeskStatus::InProgress);
        EXPECT_FALSE(desk.OpenSupportPanel());
        desk.Update();
        EXPECT_EQ(desk.Status(), c.expected);
        EXPECT_EQ(desk.OpenSupportPanel(), c.succeeds);
    }
    Log::SetQuiet(false);
}

TEST(HelpDesk, AHeadlessPanelWritesTheConfiguredRequestWithItsFieldsInOrder) {
    TempFolder profile;
    LocalHelpDesk desk(In(profile.Path() / "support", "The game froze on wave 3."));
    Started(desk);
    desk.SetAnonymousIdentity("0f3a@players.invalid", "0f3a");
    // The ids are out of numeric order and too large for 32 bits, so the checks below show that
    // fields keep the order given and their full ids. The field with an empty value is kept as
    // well.
    desk.SetHiddenFields({{360000000002, "analytics-id"}, {360000000001, ""}, {360000000017, "4096"}});
    int closed = 0;
    desk.SetPanelClosedHandler([&] { ++closed; });
    ASSERT_TRUE(desk.OpenSupportPanel());
    EXPECT_FALSE(desk.OpenSupportPanel()) << "open already";
    // Opening must not run the closed handler itself; that waits for a later Update.
    EXPECT_EQ(closed, 0);
    PumpFrames([&] { desk.Update(); }, 3);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(desk.IsPanelOpen());
    std::vector<json> requests = Requests(desk);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["message"], "The game froze on wave 3.");
    EXPECT_EQ(requests[0]["name"], "0f3a");
    EXPECT_EQ(requests[0]["email"], "0f3a@players.invalid");
    ASSERT_EQ(requests[0]["fields"].size(), 3u);
    EXPECT_EQ(requests[0]["fields"][0]["id"], 360000000002);
    EXPECT_EQ(requests[0]["fields"][1]["value"], "");
    EXPECT_EQ(requests[0]["fields"][2]["value"], "4096");

    // A new desk on the same folder, not even started, already knows the name, so the identity is
    // read from disk when the desk is built.
    LocalHelpDesk again(In(profile.Path() / "support"));
    EXPECT_EQ(again.CurrentUserName(), "0f3a") << "the identity lasts";
}

TEST(HelpDesk, APanelClosedWithoutSendingWritesNothing) {
    TempFolder profile;
    // Without a message the panel still opens and closes, and the handler still runs, but no
    // request file appears.
    LocalHelpDesk desk(In(profile.Path() / "support"));
    Started(desk);
    int closed = 0;
    desk.SetPanelClosedHandler([&] { ++closed; });
    ASSERT_TRUE(desk.OpenSupportPanel());
    PumpFrames([&] { desk.Update(); }, 3);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Requests(desk).empty());
}

TEST(HelpDesk, ThePanelOfTheWindowSendsWhatThePlayerWrote) {
    // Keeps the request and the callback so that the test can play the part of the player. It is
    // declared before the desk, which holds its address.
    struct Panel : ISupportPresenter {
        SupportPanelRequest request;
        std::function<void(std::optional<std::string>)> closed;
        void PresentSupportPanel(const SupportPanelRequest& r, std::function<void(std::optional<std::string>)> c) override {
            request = r;
            closed = std::move(c);
        }
    } panel;
    TempFolder profile;
    // The configured message is ignored once a presenter is set: the only request written holds
    // the text passed to the callback.
    LocalHelpDesk desk(In(profile.Path() / "support", "never used with a window"));
    desk.SetPresenter(&panel);
    Started(desk);
    desk.SetAnonymousIdentity("id@players.invalid", "Ada");
    desk.SetHiddenFields({{7, "seven"}});
    int closed = 0;
    desk.SetPanelClosedHandler([&] { ++closed; });

    // The first round sends a text, the second closes with nothing. Only the first may write a
    // file, hence one request at the end.
    for (std::optional<std::string> message : {std::optional<std::string>("Coins went missing"), std::optional<std::string>()}) {
        SCOPED_TRACE(message.value_or("(closed)"));
        int before = closed;
        ASSERT_TRUE(desk.OpenSupportPanel());
        EXPECT_EQ(panel.request.name, "Ada");
        ASSERT_EQ(panel.request.fields.size(), 1u);
        EXPECT_EQ(panel.request.fields[0].value, "seven");
        PumpFrames([&] { desk.Update(); }, 3);
        EXPECT_TRUE(desk.IsPanelOpen()) << "open until the player closes it";
        panel.closed(message);
        // The same callback called again must neither write a second request nor run the handler
        // twice, so closed rises by exactly one each round.
        panel.closed(std::optional<std::string>("a second close is ignored"));
        PumpFrames([&] { desk.Update(); }, 3);
        EXPECT_EQ(closed, before + 1);
    }
    std::vector<json> requests = Requests(desk);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["message"], "Coins went missing");
}
