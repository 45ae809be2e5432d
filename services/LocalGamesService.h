#pragma once
#include "services/AnswerQueue.h"
#include "services/IGamesService.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

// How the stand-in answers a sign-in.
enum class SignInAnswer { Accept, Refuse, Never };

// The games service kept in the profile's "games" folder: "achievements.json",
// "leaderboards.json" and the saved games in "cloud", each as "<name>.bin" (the bytes) beside
// "<name>.json" (description, played time, time of the commit, version).
//
// Two versions of a saved game arise as on a real service when a commit is made from a stale
// handle (the game was committed by someone else after this handle was opened): that commit is
// kept as "<name>.conflict.bin" / ".conflict.json" beside the current version. A test or a person
// may place such a pair as well (another device's save). The next open keeps the version with the
// longest played time (on a tie, the later commit) and removes the other.
//
// Everything but HasLocalUser and SignIn needs the player signed in; otherwise the answer is false.
class LocalGamesService : public IGamesService {
public:
    struct Options {
        std::filesystem::path folder;             // empty: kept in memory for the run only
        SignInAnswer signInAnswer = SignInAnswer::Accept;
        std::string playerName = "Player";
        bool hasLocalUser = true;
        int answerDelayFrames = 1;
        std::function<std::chrono::system_clock::time_point()> clock;  // empty: the system clock
    };

    // Saved games larger than this are refused.
    static constexpr std::size_t MaxSavedGameBytes = 3u << 20;

    explicit LocalGamesService(Options options);

    bool HasLocalUser() const override { return options.hasLocalUser; }
    bool IsSignedIn() const override { return signedIn; }
    std::string PlayerName() const override { return signedIn ? options.playerName : std::string(); }
    void SignIn(std::function<void(bool)> onAnswer) override;
    void SignOut() override;

    void ReportAchievementProgress(const std::string& id, double percent, std::function<void(bool)> onAnswer) override;
    void SubmitScore(const std::string& leaderboardId, std::int64_t score, std::function<void(bool)> onAnswer) override;
    void ShowAchievements() override;
    void ShowLeaderboard(const std::string& leaderboardId) override;
    void ShowAllLeaderboards() override;

    void OpenSavedGame(const std::string& name, std::function<void(bool, const SavedGame&)> onOpened) override;
    void ReadSavedGame(const SavedGame& game, std::function<void(bool, const std::vector<std::uint8_t>&)> onRead) override;
    void CommitSavedGame(const SavedGame& game, std::vector<std::uint8_t> bytes, const SavedGameUpdate& update,
                         std::function<void(bool)> onCommitted) override;

    void SetScreenPresenter(IGamesScreenPresenter* presenter) override { screens = presenter; }
    void Update() override { answers.Update(); }

    // What the service holds now (the screens show the same).
    std::vector<AchievementState> Achievements() const;
    std::vector<LeaderboardStanding> Leaderboards() const;
    std::filesystem::path CloudFolder() const;

private:
    struct Version {
        SavedGame meta;
        std::vector<std::uint8_t> bytes;
    };

    void Answer(std::function<void(bool)> callback, bool value);
    nlohmann::ordered_json LoadTable(const std::string& file, const char* what);
    bool SaveTable(const std::string& file, const nlohmann::ordered_json& table);
    std::optional<Version> LoadVersion(const std::string& name, bool conflict);
    bool StoreVersion(const Version& version, bool conflict);
    void RemoveVersion(const std::string& name, bool conflict);
    std::optional<Version> Resolve(const std::string& name);
    std::filesystem::path VersionFile(const std::string& name, bool conflict, const char* extension) const;
    std::chrono::system_clock::time_point Now() const {
        return options.clock ? options.clock() : std::chrono::system_clock::now();
    }

    Options options;
    bool signedIn = false;
    int signInRound = 0;                      // a sign-out makes older sign-in answers void
    nlohmann::ordered_json achievements;      // id -> {percent, unlocked}
    nlohmann::ordered_json leaderboards;      // id -> {best, last, submissions}
    std::map<std::string, Version> memoryCloud[2];   // without a folder: [0] current, [1] conflict
    IGamesScreenPresenter* screens = nullptr;
    AnswerQueue answers{"games service"};
};
