#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One saved game of the games service, as opened.
struct SavedGame {
    std::string name;
    std::string description;
    std::chrono::milliseconds playedTime{0};
    std::chrono::system_clock::time_point lastModified{};
    std::uint64_t version = 0;        // which stored version this handle was opened at
};

// The metadata written with a saved game's bytes.
struct SavedGameUpdate {
    std::string description;
    std::chrono::milliseconds playedTime{0};
};

// An achievement as the service keeps it.
struct AchievementState {
    std::string id;
    double percent = 0;               // 0 to 100
    bool unlocked = false;
};

// The local player's standing on one leaderboard.
struct LeaderboardStanding {
    std::string id;
    std::int64_t best = 0;
    std::int64_t last = 0;
    int submissions = 0;
};

// The service's own screens, drawn by the window layer when it has one.
class IGamesScreenPresenter {
public:
    virtual ~IGamesScreenPresenter() = default;
    virtual void PresentAchievements(const std::vector<AchievementState>& achievements) = 0;
    // standings holds one leaderboard, or all of them.
    virtual void PresentLeaderboards(const std::vector<LeaderboardStanding>& standings) = 0;
};

// The games service: the signed-in player, achievements, leaderboards and saved games. Every
// answer is delivered inside Update; a callback may be empty when the caller ignores the answer.
class IGamesService {
public:
    virtual ~IGamesService() = default;

    // Whether the device has a player who could sign in.
    virtual bool HasLocalUser() const = 0;
    virtual bool IsSignedIn() const = 0;
    // The signed-in player's name; empty when nobody is signed in.
    virtual std::string PlayerName() const = 0;
    // The answer is true once signed in, false when refused; it may never come.
    virtual void SignIn(std::function<void(bool)> onAnswer) = 0;
    virtual void SignOut() = 0;

    // Reports an achievement's progress in percent (100 unlocks it).
    virtual void ReportAchievementProgress(const std::string& id, double percent, std::function<void(bool)> onAnswer) = 0;
    virtual void SubmitScore(const std::string& leaderboardId, std::int64_t score, std::function<void(bool)> onAnswer) = 0;
    virtual void ShowAchievements() = 0;
    virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
    virtual void ShowAllLeaderboards() = 0;

    // Opens a saved game by name, creating it empty when it does not exist. When two versions
    // exist, the one with the longest played time is kept and the other is discarded.
    virtual void OpenSavedGame(const std::string& name, std::function<void(bool, const SavedGame&)> onOpened) = 0;
    virtual void ReadSavedGame(const SavedGame& game, std::function<void(bool, const std::vector<std::uint8_t>&)> onRead) = 0;
    // Replaces the saved game's bytes and metadata. A handle serves one commit: open the game again
    // for the next one (a commit from a handle older than the stored version makes a second version).
    virtual void CommitSavedGame(const SavedGame& game, std::vector<std::uint8_t> bytes, const SavedGameUpdate& update,
                                 std::function<void(bool)> onCommitted) = 0;

    // A hook of the window layer for the service's screens; null shows them in the log only.
    virtual void SetScreenPresenter(IGamesScreenPresenter* presenter) = 0;
    virtual void Update() = 0;
};
