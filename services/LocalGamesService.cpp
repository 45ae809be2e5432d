/*
 * Plays a games service on the local machine: sign-in, achievements, leaderboards and saved games,
 * stored under a folder or in memory when the folder is empty. Reports, commits and opens do their
 * storage work during the call, and their answers are posted to a queue with a delay in frames.
 * Most operations need signedIn, which a posted sign-in answer sets and SignOut clears. A saved
 * game has a main slot and a conflict slot: a commit from an outdated handle fills the second, and
 * the next open merges both into one through Resolve.
 */
#include "services/LocalGamesService.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"

#include <algorithm>
#include <cmath>

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Precision below a millisecond is dropped, so a time read back from a file can be slightly
// earlier than the one stored.
std::int64_t ToMs(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

std::chrono::system_clock::time_point FromMs(std::int64_t ms) {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}

// A missing key and a value that is not an integer both give the fallback, so a damaged field does
// not throw. A fraction such as 2.5 also counts as damaged.
std::int64_t Int(const json& doc, const char* key, std::int64_t fallback) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

// The length is counted in bytes, so a name in letters of two bytes each reaches the limit at 50
// letters.
bool ValidName(const std::string& name) { return !name.empty() && name.size() <= 100; }

SavedGame Named(const std::string& name) {
    SavedGame game;
    game.name = name;
    return game;
}

}  // namespace

LocalGamesService::LocalGamesService(Options opts) : options(std::move(opts)) {
    achievements = LoadTable("achievements.json", "games-service achievements");
    leaderboards = LoadTable("leaderboards.json", "games-service leaderboards");
}

fs::path LocalGamesService::CloudFolder() const {
    return options.folder.empty() ? fs::path() : options.folder / "cloud";
}

// The value is fixed when the answer is posted; what happens during the delay does not change it.
// An empty callback posts nothing.
void LocalGamesService::Answer(std::function<void(bool)> callback, bool value) {
    if (!callback) return;
    answers.Post([callback = std::move(callback), value] { callback(value); }, options.answerDelayFrames);
}

// A missing file is the normal first start and gives an empty table without a log line.
json LocalGamesService::LoadTable(const std::string& file, const char* what) {
    if (options.folder.empty()) return json::object();
    fs::path path = options.folder / file;
    std::error_code ec;
    if (!fs::exists(path, ec)) return json::object();
    std::optional<json> doc = ProfileFiles::ReadJson(path, what);
    if (doc && doc->is_object()) return *doc;
    // Kept aside rather than overwritten by the next save.
    fs::path aside = path;
    aside += ".broken";
    // The overload with an error code is used, so a failed rename does not throw and loading goes
    // on with an empty table.
    fs::rename(path, aside, ec);
    Log::Error(std::string(what) + " \"" + path.string() + "\": not a table; moved to \"" + aside.string() +
               "\" and started empty");
    return json::object();
}

bool LocalGamesService::SaveTable(const std::string& file, const json& table) {
    // In memory mode the table member itself is the store, so there is nothing to write and saving
    // counts as done.
    if (options.folder.empty()) return true;
    return ProfileFiles::WriteJson(options.folder / file, table);
}

// The checks run in order: no local user is refused, an existing sign-in is confirmed, and only
// then does the configured answer apply. With Never, the callback is not called at all.
void LocalGamesService::SignIn(std::function<void(bool)> onAnswer) {
    if (!options.hasLocalUser) {
        Answer(std::move(onAnswer), false);
        return;
    }
    if (signedIn) {
        Answer(std::move(onAnswer), true);
        return;
    }
    if (options.signInAnswer == SignInAnswer::Never) return;
    bool accept = options.signInAnswer == SignInAnswer::Accept;
    // The round is remembered so that a SignOut during the delay cancels this attempt: captured as
    // 0, it no longer matches once SignOut has made it 1, and the answer becomes false.
    int round = signInRound;
    // The posted function holds this, so it must not run after the service is destroyed. signedIn
    // is set before the callback, which can therefore use the service at once.
    answers.Post([this, accept, round, onAnswer = std::move(onAnswer)] {
        bool answer = accept && round == signInRound;
        if (answer) signedIn = true;
        if (onAnswer) onAnswer(answer);
    }, options.answerDelayFrames);
}

void LocalGamesService::SignOut() {
    signedIn = false;
    ++signInRound;
}

void LocalGamesService::ReportAchievementProgress(const std::string& id, double percent,
                                                  std::function<void(bool)> onAnswer) {
    // Infinite and NaN values have to be stopped before the clamp, which has no valid result for
    // NaN.
    if (!signedIn || id.empty() || !std::isfinite(percent)) {
        if (signedIn && !id.empty()) Log::Warning("games service: achievement \"" + id + "\" reported with a progress that is not a number");
        Answer(std::move(onAnswer), false);
        return;
    }
    percent = std::clamp(percent, 0.0, 100.0);
    // Indexing adds a null entry for a new id, and the next line turns it into a fresh record.
    json& entry = achievements[id];
    if (!entry.is_object()) entry = json{{"percent", 0.0}, {"unlocked", false}};
    double before = entry.value("percent", 0.0);
    // Progress does not go down and an unlock is not taken back: 60 followed by 40 stays at 60,
    // and once 100 is reached a later 10 leaves the achievement unlocked.
    entry["percent"] = std::max(before, percent);
    entry["unlocked"] = entry.value("unlocked", false) || percent >= 100.0;
    Answer(std::move(onAnswer), SaveTable("achievements.json", achievements));
}

void LocalGamesService::SubmitScore(const std::string& leaderboardId, std::int64_t score,
                                    std::function<void(bool)> onAnswer) {
    if (!signedIn || leaderboardId.empty()) {
        Answer(std::move(onAnswer), false);
        return;
    }
    json& entry = leaderboards[leaderboardId];
    // The first score is taken as it is rather than compared with 0, so a first score of -5 gives
    // a best of -5. Submitting 50 and then 30 leaves best 50, last 30 and two submissions.
    bool first = !entry.is_object() || !entry.contains("best");
    if (!entry.is_object()) entry = json::object();
    entry["best"] = first ? score : std::max(Int(entry, "best", score), score);
    entry["last"] = score;
    entry["submissions"] = Int(entry, "submissions", 0) + 1;
    Answer(std::move(onAnswer), SaveTable("leaderboards.json", leaderboards));
}

std::vector<AchievementState> LocalGamesService::Achievements() const {
    std::vector<AchievementState> list;
    for (auto& [id, entry] : achievements.items()) {
        // Entries that are not objects can come from an edited file; they are left out of the list
        // but stay in the table.
        if (!entry.is_object()) continue;
        list.push_back(AchievementState{id, entry.value("percent", 0.0), entry.value("unlocked", false)});
    }
    return list;
}

std::vector<LeaderboardStanding> LocalGamesService::Leaderboards() const {
    std::vector<LeaderboardStanding> list;
    for (auto& [id, entry] : leaderboards.items()) {
        if (!entry.is_object()) continue;
        list.push_back(LeaderboardStanding{id, Int(entry, "best", 0), Int(entry, "last", 0),
                                           static_cast<int>(Int(entry, "submissions", 0))});
    }
    return list;
}

void LocalGamesService::ShowAchievements() {
    if (!signedIn) {
        Log::Info("games service: the achievements screen needs a signed-in player");
        return;
    }
    std::vector<AchievementState> list = Achievements();
    if (screens) {
        screens->PresentAchievements(list);
        return;
    }
    int unlocked = 0;
    // Adding the flag counts 1 for each unlocked achievement.
    for (auto& a : list) unlocked += a.unlocked;
    Log::Info("games service: achievements screen: " + std::to_string(unlocked) + " unlocked of " +
              std::to_string(list.size()) + " reported");
}

void LocalGamesService::ShowLeaderboard(const std::string& leaderboardId) {
    if (!signedIn || leaderboardId.empty()) {
        Log::Info("games service: a leaderboard screen needs a signed-in player and a leaderboard id");
        return;
    }
    std::vector<LeaderboardStanding> one;
    for (auto& s : Leaderboards())
        if (s.id == leaderboardId) one.push_back(s);
    // A leaderboard without scores is shown with zeros. This also guarantees the element that the
    // log line below reads as one[0].
    if (one.empty()) one.push_back(LeaderboardStanding{leaderboardId, 0, 0, 0});
    if (screens) {
        screens->PresentLeaderboards(one);
        return;
    }
    Log::Info("games service: leaderboard \"" + leaderboardId + "\": best " + std::to_string(one[0].best) + " of " +
              std::to_string(one[0].submissions) + " scores");
}

void LocalGamesService::ShowAllLeaderboards() {
    if (!signedIn) {
        Log::Info("games service: the leaderboards screen needs a signed-in player");
        return;
    }
    std::vector<LeaderboardStanding> all = Leaderboards();
    if (screens) {
        screens->PresentLeaderboards(all);
        return;
    }
    Log::Info("games service: leaderboards screen: " + std::to_string(all.size()) + " leaderboards with scores");
}

// The conflict version sits beside the main one: if SafeFileName leaves "slot1" unchanged, its
// bytes are in "slot1.bin" and "slot1.conflict.bin". Loading, storing and removing have to build
// their paths here to meet the same files.
fs::path LocalGamesService::VersionFile(const std::string& name, bool conflict, const char* extension) const {
    return CloudFolder() / (ProfileFiles::SafeFileName(name) + (conflict ? ".conflict" : "") + extension);
}

// Either file is enough for a version to exist. Bytes without a description get version 1, and a
// description without bytes gives an empty game.
std::optional<LocalGamesService::Version> LocalGamesService::LoadVersion(const std::string& name, bool conflict) {
    if (options.folder.empty()) {
        // Index 0 holds the main versions and index 1 the conflicting ones.
        auto& store = memoryCloud[conflict ? 1 : 0];
        auto it = store.find(name);
        if (it == store.end()) return std::nullopt;
        return it->second;
    }
    fs::path metaFile = VersionFile(name, conflict, ".json");
    fs::path bytesFile = VersionFile(name, conflict, ".bin");
    std::error_code ec;
    bool hasMeta = fs::exists(metaFile, ec), hasBytes = fs::exists(bytesFile, ec);
    if (!hasMeta && !hasBytes) return std::nullopt;
    Version v;
    v.meta.name = name;
    v.meta.version = 1;
    if (hasMeta) {
        std::optional<json> meta = ProfileFiles::ReadJson(metaFile, "saved game");
        if (meta && meta->is_object()) {
            if (auto it = meta->find("description"); it != meta->end() && it->is_string())
                v.meta.description = it->get<std::string>();
            v.meta.playedTime = std::chrono::milliseconds(Int(*meta, "playedTimeMs", 0));
            v.meta.lastModified = FromMs(Int(*meta, "modifiedMs", 0));
            // The version is raised to at least 1 because CommitSavedGame refuses a handle whose
            // version is 0.
            v.meta.version = static_cast<std::uint64_t>(std::max<std::int64_t>(1, Int(*meta, "version", 1)));
        } else {
            Log::Error("saved game \"" + metaFile.string() + "\": unreadable description; its bytes are kept with a played time of 0");
        }
    }
    if (hasBytes) {
        std::string error;
        std::optional<std::string> bytes = ProfileFiles::ReadBytes(bytesFile, &error);
        if (!bytes) {
            Log::Error("saved game \"" + bytesFile.string() + "\": " + error);
            return std::nullopt;
        }
        v.bytes.assign(bytes->begin(), bytes->end());
    }
    return v;
}

// Replaces whatever the slot held. If the bytes cannot be written, the description is not
// attempted and the answer is false.
bool LocalGamesService::StoreVersion(const Version& v, bool conflict) {
    if (options.folder.empty()) {
        memoryCloud[conflict ? 1 : 0][v.meta.name] = v;
        return true;
    }
    json meta = json::object();
    meta["name"] = v.meta.name;
    meta["description"] = v.meta.description;
    meta["playedTimeMs"] = static_cast<std::int64_t>(v.meta.playedTime.count());
    meta["modifiedMs"] = ToMs(v.meta.lastModified);
    meta["version"] = v.meta.version;
    std::string bytes(v.bytes.begin(), v.bytes.end());
    // The bytes first: a description never points at bytes that are not there.
    return ProfileFiles::WriteBytes(VersionFile(v.meta.name, conflict, ".bin"), bytes) &&
           ProfileFiles::WriteJson(VersionFile(v.meta.name, conflict, ".json"), meta);
}

void LocalGamesService::RemoveVersion(const std::string& name, bool conflict) {
    if (options.folder.empty()) {
        memoryCloud[conflict ? 1 : 0].erase(name);
        return;
    }
    // Removing a file that is not there is no error, and other failures do not throw.
    std::error_code ec;
    fs::remove(VersionFile(name, conflict, ".bin"), ec);
    fs::remove(VersionFile(name, conflict, ".json"), ec);
}

// Merges the two slots into the main one. The longer played time wins, then the later
// modification, and on a full tie the main version stays. Without a conflict version the main one
// is returned untouched, which may be none.
std::optional<LocalGamesService::Version> LocalGamesService::Resolve(const std::string& name) {
    std::optional<Version> current = LoadVersion(name, false);
    std::optional<Version> other = LoadVersion(name, true);
    if (!other) return current;
    bool otherWins = !current || other->meta.playedTime > current->meta.playedTime ||
                     (other->meta.playedTime == current->meta.playedTime &&
                      other->meta.lastModified > current->meta.lastModified);
    if (otherWins) {
        Version kept = *other;
        // The winner gets a number above both, so handles to either older version become stale.
        // With main version 5 played 1000 ms and conflict version 4 played 3000 ms, the conflict's
        // bytes are kept as version 6.
        kept.meta.version = std::max(current ? current->meta.version : 0, other->meta.version) + 1;
        // When the winner cannot be stored, the conflict slot stays in place and the next open
        // tries again.
        if (!StoreVersion(kept, false)) return current;
        current = kept;
    }
    // The conflict slot is removed only after its contents were stored or lost the comparison.
    // current holds a value from here on, since a missing main version makes the other one win.
    RemoveVersion(name, true);
    Log::Info("games service: saved game \"" + name + "\" had two versions; kept the one played " +
              std::to_string(current->meta.playedTime.count()) + " ms");
    return current;
}

void LocalGamesService::OpenSavedGame(const std::string& name, std::function<void(bool, const SavedGame&)> onOpened) {
    // This helper captures by reference and is used only during the call. The function it posts
    // holds its own copies of the callback and the game, because it runs after this method's
    // locals are gone.
    auto answer = [&](bool ok, SavedGame game) {
        if (onOpened)
            answers.Post([onOpened, ok, game = std::move(game)] { onOpened(ok, game); }, options.answerDelayFrames);
    };
    if (!signedIn || !ValidName(name)) {
        if (signedIn) Log::Warning("games service: saved-game name \"" + name + "\" is empty or longer than 100 characters");
        answer(false, Named(name));
        return;
    }
    std::optional<Version> v = Resolve(name);
    if (!v) {
        // A name opened for the first time is stored at once as an empty game with version 1, so a
        // commit made with the returned handle finds a matching version.
        Version fresh;
        fresh.meta.name = name;
        fresh.meta.lastModified = Now();
        fresh.meta.version = 1;
        if (!StoreVersion(fresh, false)) {
            answer(false, Named(name));
            return;
        }
        v = fresh;
    }
    answer(true, v->meta);
}

// Only the name of the handle is used, so an outdated handle also reads the latest main version.
// Conflicts are not merged here, and the bytes are taken at the call: a commit made during the
// delay does not change the answer.
void LocalGamesService::ReadSavedGame(const SavedGame& game,
                                      std::function<void(bool, const std::vector<std::uint8_t>&)> onRead) {
    std::optional<Version> v;
    if (signedIn && ValidName(game.name)) v = LoadVersion(game.name, false);
    if (!onRead) return;
    bool ok = v.has_value();
    std::vector<std::uint8_t> bytes = ok ? std::move(v->bytes) : std::vector<std::uint8_t>{};
    answers.Post([onRead, ok, bytes = std::move(bytes)] { onRead(ok, bytes); }, options.answerDelayFrames);
}

void LocalGamesService::CommitSavedGame(const SavedGame& game, std::vector<std::uint8_t> bytes,
                                        const SavedGameUpdate& update, std::function<void(bool)> onCommitted) {
    if (!signedIn || !ValidName(game.name) || game.version == 0) {
        Answer(std::move(onCommitted), false);
        return;
    }
    // A game of exactly the maximum size is still accepted.
    if (bytes.size() > MaxSavedGameBytes) {
        Log::Error("games service: saved game \"" + game.name + "\" of " + std::to_string(bytes.size()) +
                   " bytes is larger than " + std::to_string(MaxSavedGameBytes) + "; not committed");
        Answer(std::move(onCommitted), false);
        return;
    }
    std::optional<Version> current = LoadVersion(game.name, false);
    Version v;
    v.meta.name = game.name;
    v.meta.description = update.description;
    v.meta.playedTime = update.playedTime;
    v.meta.lastModified = Now();
    v.bytes = std::move(bytes);
    // A handle is good for one commit, because each stored version raises the number. A handle
    // opened at version 3 first stores version 4; used again, it still says 3 and its bytes go to
    // the conflict slot. Callers have to open the game again between commits.
    bool stale = current && current->meta.version != game.version;
    if (stale) {
        // The handle's own number is kept, and Resolve later raises it above both if this version
        // wins.
        v.meta.version = game.version;
        Log::Info("games service: saved game \"" + game.name + "\" was committed from a stale handle; kept as a second version");
    } else {
        v.meta.version = (current ? current->meta.version : 0) + 1;
    }
    // A stale commit that was stored also answers true; the next open decides which version
    // remains.
    Answer(std::move(onCommitted), StoreVersion(v, stale));
}
