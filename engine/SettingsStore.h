#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The player's key-value settings: texts, integers and floats under text keys, kept in a SQLite
// file in the profile folder.
//
// Reads are served from memory (every row is loaded at open). Writes change memory at once and
// join a pending list; Save() commits the pending list in one transaction, so a process killed at
// any moment loses at most the writes since the last Save and never leaves a damaged file. While a
// Batch is open, the Saves made inside it wait for the batch's one commit.
//
// A value keeps the type it was written with: reading it as another type gives the fallback, as
// GetString of a key set with SetInt does. SetString then SetInt on one key leaves an integer.
// Floats that are not a number are refused (logged, key unchanged): no setting means NaN, and
// SQLite would store one as NULL.
class SettingsStore {
public:
    // Opens the store in this file, creating it (and its folder) when absent; ":memory:" or an
    // empty path keeps everything in memory only. A file that is not a database, or a damaged one,
    // is logged, moved aside as "<name>.broken" and the store starts empty. When the file cannot
    // be opened at all, the store works in memory and logs that settings will not be kept.
    explicit SettingsStore(const std::filesystem::path& file);
    // Saves the pending writes.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A store that lives in memory only (tests, or a run that must not touch the profile).
    static std::unique_ptr<SettingsStore> InMemory();

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Commits the pending writes and deletes in one transaction. On failure nothing of them
    // reaches the file, they stay pending for the next Save, and false is returned. Inside a
    // Batch it commits nothing and returns true: the batch's Commit tells.
    bool Save();

    // Gathers everything saved while it is open into one transaction with one commit, so a group
    // of writes that belong together (a wave save and its companions) reaches the file whole or
    // not at all. Batches nest; the outermost one commits.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        // Commits, unless Commit was called.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch and commits what is pending (the outermost batch only); false when the
        // commit failed, the writes then staying pending as after a failed Save.
        bool Commit();

    private:
        SettingsStore& store;
        bool open = true;
    };

    // Whether the store has a file behind it (false in memory, also after a failed open).
    bool IsPersistent() const;
    // The file asked for at construction.
    const std::filesystem::path& File() const { return file; }
    // Number of keys written or deleted since the last successful Save (a DeleteAll counts one).
    std::size_t PendingCount() const;
    // Every key, sorted (developer tools).
    std::vector<std::string> Keys() const;

    // The store the game uses. The app installs it at start; when none was installed, the first
    // call opens "settings.db" in the profile folder.
    static SettingsStore& Current();
    // Installs a store as the current one (null: none) and returns the previous one.
    static std::unique_ptr<SettingsStore> SetCurrent(std::unique_ptr<SettingsStore> store);
    // Saves and closes the current store (the app calls it before it exits).
    static void CloseCurrent();

    // Installs a store as the current one for its lifetime and puts the previous one back (tests).
    class ScopedCurrent {
    public:
        // An in-memory store unless one is given.
        explicit ScopedCurrent(std::unique_ptr<SettingsStore> store = InMemory());
        ~ScopedCurrent();
        ScopedCurrent(const ScopedCurrent&) = delete;
        ScopedCurrent& operator=(const ScopedCurrent&) = delete;
        SettingsStore& Get() const { return SettingsStore::Current(); }

    private:
        std::unique_ptr<SettingsStore> previous;
    };

private:
    using Value = std::variant<std::string, int, float>;
    enum class OpenResult { Opened, Broken, Unavailable };

    OpenResult OpenFile(std::string& why);
    bool Prepare();
    void CloseDatabase();
    void MoveAside();
    void Set(std::string_view key, Value value);
    std::string Describe() const;

    std::filesystem::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsertStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    mutable std::mutex mutex;
    std::map<std::string, Value, std::less<>> values;
    // Keys changed since the last Save: a value to write, or none to delete.
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    // Whether the file is to be emptied before the pending writes.
    bool pendingDeleteAll = false;
    // Open batches: Save waits for the outermost one's end.
    int batchDepth = 0;
};
