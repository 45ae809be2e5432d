/*
 * Drives LocalGamesService through sign-in, achievements, scores, the two kinds of screen and
 * saved games, and checks both the answers and what the profile folder holds afterwards. Requests
 * answer through callbacks that run in a later Update, so the helpers ask, pump a few frames and
 * return what arrived. Reports, commits and opens need a signed-in player, which is why tests that
 * write sign in first. A second service on the same folder stands for the next start of the game:
 * only the files link the two. The saved-game tests also create two versions of one game and let
 * an open choose between them.
 */
#include "services/LocalGamesService.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

namespace {

using json = nlohmann::ordered_json;
using std::chrono::milliseconds;

// An empty folder, as in In({}), serves the tests that need nothing to outlast the service object.
// hasLocalUser keeps its default unless a test changes it.
LocalGamesService::Options In(const std::filesystem::path& folder, SignInAnswer answer = SignInAnswer::Accept) {
    LocalGamesService::Options o;
    o.folder = folder;
    o.signInAnswer = answer;
    o.playerName = "Ada";
    return o;
}

// Both conversions copy an iterator range, so the length comes from the container and a zero byte
// inside would not end the text early.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Waits for one boolean answer, at most a few frames.
std::optional<bool> AnswerOf(LocalGamesService& games, const std::function<void(std::function<void(bool)>)>& ask) {
    std::optional<bool> answer;
    // The callback writes to a local variable, so the answer has to arrive within the three frames
    // pumped below, while that variable still exists.
    ask([&](bool value) { answer = value; });
    EXPECT_FALSE(answer.has_value()) << "answers come in a later Update";
    PumpFrames([&] { games.Update(); }, 3);
    // Three results are possible: true, false, and empty when no answer came. Comparing with an
    // optional keeps a refusal apart from silence.
    return answer;
}

void SignIn(LocalGamesService& games) {
    // A failed ASSERT returns from this helper only; the failure is recorded, but the calling test
    // runs on.
    ASSERT_EQ(AnswerOf(games, [&](auto cb) { games.SignIn(cb); }), std::optional<bool>(true));
}

// A refusal and a missing answer both come back as an empty optional. The game is copied inside
// the callback, since the reference need not outlive that call.
std::optional<SavedGame> Open(LocalGamesService& games, const std::string& name) {
    std::optional<SavedGame> opened;
    games.OpenSavedGame(name, [&](bool ok, const SavedGame& game) {
        if (ok) opened = game;
    });
    PumpFrames([&] { games.Update(); }, 3);
    return opened;
}

// Gives true only for an accepted commit; a refusal and no answer both give false. The fixed
// description is the one the metadata test expects to find after a restart.
bool Commit(LocalGamesService& games, const SavedGame& game, const std::string& text, std::int64_t playedMs) {
    return AnswerOf(games, [&](auto cb) {
               games.CommitSavedGame(game, Bytes(text), SavedGameUpdate{"5/1/2024", milliseconds(playedMs)}, cb);
           }) == std::optional<bool>(true);
}

// An empty string means a successful read of a game with no bytes, while an empty optional means
// the read failed or did not answer.
std::optional<std::string> Read(LocalGamesService& games, const SavedGame& game) {
    std::optional<std::string> text;
    games.ReadSavedGame(game, [&](bool ok, const std::vector<std::uint8_t>& bytes) {
        if (ok) text = Text(bytes);
    });
    PumpFrames([&] { games.Update(); }, 3);
    return text;
}

// Writes one version without going through the service: the bytes in a .bin file and the metadata
// in a .json file beside it. With "UserData.xml.conflict" as the file, the pair becomes
// UserData.xml.conflict.bin and UserData.xml.conflict.json, which the service takes as the second
// version of UserData.xml.
void PlaceVersion(const std::filesystem::path& cloud, const std::string& file, const std::string& text, std::int64_t playedMs) {
    ASSERT_TRUE(ProfileFiles::WriteBytes(cloud / (file + ".bin"), text));
    ASSERT_TRUE(ProfileFiles::WriteJson(cloud / (file + ".json"),
                                        json{{"description", "placed"}, {"playedTimeMs", playedMs}, {"version", 1}}));
}

}  // namespace

TEST(GamesService, SignInAnswersAsConfigured) {
    // Refuse and an absent local user both answer false, whereas Never gives no answer at all, so
    // expected needs the third, empty state.
    struct Case { SignInAnswer answer; bool hasUser; std::optional<bool> expected; };
    for (Case c : {Case{SignInAnswer::Accept, true, true}, Case{SignInAnswer::Refuse, true, false},
                   Case{SignInAnswer::Never, true, std::nullopt}, Case{SignInAnswer::Accept, false, false}}) {
        // Packs both inputs into one number: the answer's enum value in the tens and hasUser in
        // the units, so enum value 2 with a user would show as 21.
        SCOPED_TRACE(static_cast<int>(c.answer) * 10 + c.hasUser);
        TempFolder profile;
        LocalGamesService::Options o = In(profile.Path(), c.answer);
        o.hasLocalUser = c.hasUser;
        LocalGamesService games(o);
        std::optional<bool> answer;
        games.SignIn([&](bool v) { answer = v; });
        // Ten times the usual three frames, so that the silence of the Never case is watched for
        // longer than an ordinary answer takes.
        PumpFrames([&] { games.Update(); }, 30);
        EXPECT_EQ(answer, c.expected);
        bool in = c.expected.value_or(false);
        EXPECT_EQ(games.IsSignedIn(), in);
        EXPECT_EQ(games.PlayerName(), in ? "Ada" : "");
    }
}

// SignOut falls between the request and the Update that would answer it. The waiting callback must
// still be called, with false, and the pending acceptance must not sign the player in afterwards.
TEST(GamesService, ASignOutBeforeTheAnswerLeavesThePlayerSignedOut) {
    LocalGamesService games(In({}));
    std::optional<bool> answer;
    games.SignIn([&](bool v) { answer = v; });
    games.SignOut();
    PumpFrames([&] { games.Update(); }, 3);
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_FALSE(games.IsSignedIn());
}

TEST(GamesService, AchievementsAndScoresAreKeptInTheProfile) {
    TempFolder profile;
    // 2^40 + 7 is 1099511627783, too large for 32 bits. Cut to its low 32 bits it would be 7, and
    // the later score of 12 would then wrongly become the best.
    const std::int64_t big = (std::int64_t(1) << 40) + 7;
    {
        LocalGamesService games(In(profile.Path()));
        EXPECT_EQ(AnswerOf(games, [&](auto cb) { games.ReportAchievementProgress("ach_1", 100, cb); }),
                  std::optional<bool>(false)) << "not signed in";
        SignIn(games);
        struct Case { const char* id; double percent; bool expected; };
        // Reporting 20 after 40 is accepted, yet 40 stays. The empty id and the NaN percent are
        // refused and leave no entry, which is why only two achievements are found later.
        for (Case c : {Case{"ach_1", 40, true}, Case{"ach_1", 20, true}, Case{"ach_2", 100, true},
                       Case{"", 100, false}, Case{"ach_3", std::nan(""), false}}) {
            SCOPED_TRACE(c.id);
            Log::SetQuiet(true);
            EXPECT_EQ(AnswerOf(games, [&](auto cb) { games.ReportAchievementProgress(c.id, c.percent, cb); }),
                      std::optional<bool>(c.expected));
            Log::SetQuiet(false);
        }
        EXPECT_EQ(AnswerOf(games, [&](auto cb) { games.SubmitScore("lb_all", big, cb); }), std::optional<bool>(true));
        // A lower score is still a valid submission: it becomes the last score and counts as the
        // second one, while the best stays at big. The refused empty id below creates no board.
        EXPECT_EQ(AnswerOf(games, [&](auto cb) { games.SubmitScore("lb_all", 12, cb); }), std::optional<bool>(true));
        EXPECT_EQ(AnswerOf(games, [&](auto cb) { games.SubmitScore("", 12, cb); }), std::optional<bool>(false));
    }
    // This service does not sign in, so the tables must be readable from the profile alone.
    LocalGamesService again(In(profile.Path()));
    std::vector<AchievementState> a = again.Achievements();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].id, "ach_1");
    EXPECT_DOUBLE_EQ(a[0].percent, 40) << "progress never goes back";
    EXPECT_FALSE(a[0].unlocked);
    EXPECT_TRUE(a[1].unlocked);
    std::vector<LeaderboardStanding> l = again.Leaderboards();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].best, big);
    EXPECT_EQ(l[0].last, 12);
    EXPECT_EQ(l[0].submissions, 2);
}

TEST(GamesService, TheScreensShowWhatIsKept) {
    // Declared before the service, which is handed its address, so the presenter outlives it.
    // Leaderboard calls are collected rather than overwritten, to tell the single board from the
    // full list.
    struct Screens : IGamesScreenPresenter {
        std::vector<AchievementState> achievements;
        std::vector<std::vector<LeaderboardStanding>> boards;
        void PresentAchievements(const std::vector<AchievementState>& a) override { achievements = a; }
        void PresentLeaderboards(const std::vector<LeaderboardStanding>& s) override { boards.push_back(s); }
    } screens;
    LocalGamesService games(In({}));
    games.SetScreenPresenter(&screens);
    games.ShowAchievements();
    EXPECT_TRUE(screens.boards.empty() && screens.achievements.empty()) << "nothing while signed out";
    SignIn(games);
    // No Update runs before the screens are shown, so a report has to count at once even though
    // its answer would come later. Empty callbacks are allowed.
    games.ReportAchievementProgress("ach_1", 100, {});
    games.SubmitScore("lb_1", 50, {});
    games.SubmitScore("lb_2", 70, {});
    games.ShowAchievements();
    games.ShowLeaderboard("lb_2");
    games.ShowAllLeaderboards();
    ASSERT_EQ(screens.achievements.size(), 1u);
    ASSERT_EQ(screens.boards.size(), 2u);
    ASSERT_EQ(screens.boards[0].size(), 1u);
    EXPECT_EQ(screens.boards[0][0].best, 70);
    EXPECT_EQ(screens.boards[1].size(), 2u);
}

TEST(GamesService, ASavedGameKeepsItsBytesAndMetadataAcrossStarts) {
    TempFolder profile;
    {
        LocalGamesService games(In(profile.Path()));
        EXPECT_FALSE(Open(games, "UserData.xml").has_value()) << "not signed in";
        SignIn(games);
        std::optional<SavedGame> fresh = Open(games, "UserData.xml");
        ASSERT_TRUE(fresh.has_value());
        EXPECT_EQ(Read(games, *fresh), std::optional<std::string>("")) << "a new saved game is empty";
        EXPECT_TRUE(Commit(games, *fresh, "<?xml version=\"1.0\"?><Dictionary></Dictionary>", 1234));
    }
    LocalGamesService games(In(profile.Path()));
    SignIn(games);
    std::optional<SavedGame> game = Open(games, "UserData.xml");
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->description, "5/1/2024");
    EXPECT_EQ(game->playedTime, milliseconds(1234));
    EXPECT_EQ(Read(games, *game), std::optional<std::string>("<?xml version=\"1.0\"?><Dictionary></Dictionary>"));
    EXPECT_FALSE(Open(games, "").has_value());
    Log::SetQuiet(true);
    // One byte over the limit is enough for a refusal, and the read below shows that the stored
    // text survived it.
    EXPECT_FALSE(Commit(games, *game, std::string(LocalGamesService::MaxSavedGameBytes + 1, 'x'), 1));
    Log::SetQuiet(false);
    EXPECT_EQ(Read(games, *Open(games, "UserData.xml")), std::optional<std::string>("<?xml version=\"1.0\"?><Dictionary></Dictionary>"));
}

TEST(GamesService, OpeningTwoVersionsKeepsTheLongestPlayed) {
    struct Case { const char* what; std::int64_t firstMs; std::int64_t secondMs; const char* kept; };
    for (Case c : {Case{"stale commit played longer", 100, 200, "second"}, Case{"stale commit played shorter", 200, 100, "first"}}) {
        SCOPED_TRACE(c.what);
        TempFolder profile;
        LocalGamesService games(In(profile.Path()));
        SignIn(games);
        // Both handles are opened before either commit, so they start from the same stored state
        // and the second commit is made from a stale one.
        std::optional<SavedGame> a = Open(games, "UserDataLevels.xml");
        std::optional<SavedGame> b = Open(games, "UserDataLevels.xml");
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(Commit(games, *a, "first", c.firstMs));
        // The stale commit is accepted, but its bytes go into a conflict file beside the current
        // version instead of replacing it.
        ASSERT_TRUE(Commit(games, *b, "second", c.secondMs));   // b was opened before a's commit
        EXPECT_TRUE(std::filesystem::exists(games.CloudFolder() / "UserDataLevels.xml.conflict.bin"));
        // This open settles the conflict by played time, not by commit order: 100 against 200
        // keeps "second", 200 against 100 keeps "first". It also removes the conflict file.
        std::optional<SavedGame> opened = Open(games, "UserDataLevels.xml");
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(Read(games, *opened), std::optional<std::string>(c.kept));
        EXPECT_EQ(opened->playedTime, milliseconds(std::max(c.firstMs, c.secondMs)));
        EXPECT_FALSE(std::filesystem::exists(games.CloudFolder() / "UserDataLevels.xml.conflict.bin"));
        // Once resolved, the game's usual open-and-commit works again.
        ASSERT_TRUE(Commit(games, *opened, "third", 300));
        EXPECT_EQ(Read(games, *Open(games, "UserDataLevels.xml")), std::optional<std::string>("third"));
    }
}

TEST(GamesService, APlacedSecondVersionIsResolvedByPlayedTime) {
    // Both placed files carry version 1, so the version number cannot decide: 500 against 900
    // keeps "placed", 900 against 500 keeps "current".
    struct Case { std::int64_t currentMs; std::int64_t placedMs; const char* kept; };
    for (Case c : {Case{500, 900, "placed"}, Case{900, 500, "current"}}) {
        SCOPED_TRACE(c.placedMs);
        TempFolder profile;
        auto cloud = profile.Path() / "cloud";
        PlaceVersion(cloud, "UserData.xml", "current", c.currentMs);
        PlaceVersion(cloud, "UserData.xml.conflict", "placed", c.placedMs);
        // Created after the files are in place, as when another device had left them there before
        // this start.
        LocalGamesService games(In(profile.Path()));
        SignIn(games);
        std::optional<SavedGame> opened = Open(games, "UserData.xml");
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(Read(games, *opened), std::optional<std::string>(c.kept));
    }
}

TEST(GamesService, ABrokenTableIsKeptAsideAndTheServiceStartsEmpty) {
    TempFolder profile;
    { std::ofstream(profile.Path() / "achievements.json") << "{ broken"; }
    Log::SetQuiet(true);
    // The log's count carries over from earlier tests, so only the increase is checked.
    int errors = Log::ErrorCount();
    // The constructor itself reads the table: neither a sign-in nor an Update follows before the
    // checks. A table that does not parse costs its entries but does not stop the service from
    // being built.
    LocalGamesService games(In(profile.Path()));
    Log::SetQuiet(false);
    EXPECT_GT(Log::ErrorCount(), errors);
    EXPECT_TRUE(games.Achievements().empty());
    EXPECT_TRUE(std::filesystem::exists(profile.Path() / "achievements.json.broken"));
}
