/*
 * Keeps typed settings in a memory map and mirrors them to a SQLite file. Opening checks the file,
 * loads every usable row into the map and prepares the two statements that saving reuses. Setters
 * and deletes change the map and a pending list under one mutex; Save replays that list in a
 * single transaction and empties it only after the commit. With no open database the same calls
 * work on memory alone. Batches raise a depth counter that holds Save back until the outermost one
 * ends, and a separately locked holder owns the store that the game shares.
 */
#include "engine/SettingsStore.h"

#include "engine/Log.h"
#include "engine/Paths.h"

#include <climits>
#include <cmath>
#include <sqlite3.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The layout of the settings file. The value column has no declared type, so SQLite keeps each
// value in the storage class it was bound with (TEXT, INTEGER or REAL): that is how a value keeps
// its type across runs.
constexpr const char* createTable = "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value)";
// Stored in the file's user_version. It must stay above 0, because SQLite reports 0 for a new
// database and OpenFile takes that as the sign to create the table.
constexpr int schemaVersion = 1;

// A statement that finalizes itself; for the one-off statements of opening.
class Statement {
public:
    // A failed prepare leaves stmt null, which sqlite3_finalize accepts, so the destructor needs
    // no check.
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return rc == SQLITE_OK && stmt; }
    int PrepareCode() const { return rc; }
    sqlite3_stmt* Get() const { return stmt; }

private:
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
};

// Extended result codes carry the primary code in their low byte, so they are masked before
// comparing: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT. Codes outside
// these three, such as a busy or unwritable file, must not count as damage, or a good file would
// be moved aside.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The mutex guards only which store is installed; the store's contents have their own mutex.
struct CurrentHolder {
    std::mutex mutex;
    std::unique_ptr<SettingsStore> store;
};

CurrentHolder& Holder() {
    // The log's own state is made first so that it outlives this holder: the store saves, and may
    // log, when the holder is destroyed at exit.
    (void)Log::ErrorCount();
    static CurrentHolder holder;
    return holder;
}

}  // namespace

SettingsStore::SettingsStore(const fs::path& file) : file(file) {
    // db stays null here, and that alone marks a memory-only store for Save and IsPersistent.
    if (file.empty() || file == ":memory:") return;
    std::string why;
    OpenResult result = OpenFile(why);
    // One retry only: the second attempt normally meets no file and creates one. If it fails too,
    // for instance because the move failed, the block below falls back to memory.
    if (result == OpenResult::Broken) {
        CloseDatabase();
        Log::Error("settings store " + Describe() + " is damaged (" + why + "); moved aside, starting empty");
        MoveAside();
        why.clear();
        result = OpenFile(why);
    }
    if (result != OpenResult::Opened) {
        CloseDatabase();
        values.clear();
        Log::Error("settings store " + Describe() + " cannot be opened (" + why +
                   "); settings will not be kept this run");
    }
}

SettingsStore::~SettingsStore() {
    // Saving comes first because it needs the open connection and its prepared statements.
    Save();
    CloseDatabase();
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() { return std::make_unique<SettingsStore>(":memory:"); }

std::string SettingsStore::Describe() const { return Quoted(file.string()); }

// Returns with db possibly open on failure; the constructor closes it after the local statements
// here have been finalized. Broken leads to moving the file aside, Unavailable leaves the file
// where it is.
SettingsStore::OpenResult SettingsStore::OpenFile(std::string& why) {
    std::error_code ec;
    // The error is not checked here: a folder that could not be made shows up as a failed open
    // just below.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it holds the
        // detailed message. Without one, only the generic text for the code is available.
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return IsDamage(rc) ? OpenResult::Broken : OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold the write lock for the length of one save.
    sqlite3_busy_timeout(db, 3000);

    // Reads the connection's latest error, so it has to run before any further SQLite call on db.
    auto fail = [&](int code) {
        why = sqlite3_errmsg(db);
        return IsDamage(code) ? OpenResult::Broken : OpenResult::Unavailable;
    };

    // The write-ahead log: a commit appends to the log and is only valid once whole (its frames
    // carry checksums), so a kill in the middle of a save leaves the last committed state.
    {
        // Opening does not read the file's contents, so a file that is not a database is normally
        // discovered by this first statement.
        Statement journal(db, "PRAGMA journal_mode=WAL");
        if (!journal.Ok()) return fail(journal.PrepareCode());
        rc = sqlite3_step(journal.Get());
        if (rc != SQLITE_ROW) return fail(rc);
        std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.Get(), 0));
        if (mode != "wal") {
            why = "write-ahead log refused (journal mode " + mode + ")";
            return OpenResult::Unavailable;
        }
    }
    // NORMAL syncs the log only when it is copied back into the file, not at every commit: a
    // committed save then survives any crash or kill of the game (the log is written before the
    // commit returns), and a save costs no disk sync in the frame that makes it. Only a power cut
    // could lose the last saves, never leave a half-written one.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

    {
        // A sound file gives the single row "ok"; otherwise the rows describe problems, and the
        // first one is enough for the log.
        Statement check(db, "PRAGMA quick_check");
        if (!check.Ok()) return fail(check.PrepareCode());
        rc = sqlite3_step(check.Get());
        if (rc != SQLITE_ROW) return fail(rc);
        std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
        if (verdict != "ok") {
            why = "integrity check: " + verdict;
            return OpenResult::Broken;
        }
    }

    int version = 0;
    {
        Statement userVersion(db, "PRAGMA user_version");
        if (!userVersion.Ok()) return fail(userVersion.PrepareCode());
        if ((rc = sqlite3_step(userVersion.Get())) != SQLITE_ROW) return fail(rc);
        version = sqlite3_column_int(userVersion.Get(), 0);
    }
    if (version == 0) {
        // Table and version number are committed together, so an interrupted setup leaves version
        // 0 and is simply repeated at the next open. If two copies start at once, the second waits
        // for the lock and IF NOT EXISTS makes its turn harmless.
        std::string setup = std::string("BEGIN IMMEDIATE; ") + createTable + "; PRAGMA user_version=" +
                            std::to_string(schemaVersion) + "; COMMIT;";
        if ((rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            // The message is taken before ROLLBACK, which would replace it.
            OpenResult result = fail(rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
    } else if (version > schemaVersion) {
        Log::Warning("settings store " + Describe() + " was written by a newer version of the game (layout " +
                     std::to_string(version) + "); reading what it can");
    }

    Statement select(db, "SELECT key, value FROM settings");
    if (!select.Ok()) {
        // A database, but not one of ours (no settings table of this layout).
        why = std::string("not a settings file: ") + sqlite3_errmsg(db);
        // A missing table or column is reported as the general SQLITE_ERROR, which IsDamage does
        // not cover, so it is tested separately.
        return IsDamage(select.PrepareCode()) || (select.PrepareCode() & 0xff) == SQLITE_ERROR ? OpenResult::Broken
                                                                                               : OpenResult::Unavailable;
    }
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.Get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            Log::Warning("settings store " + Describe() + ": a row whose key is not text; skipped");
            continue;
        }
        // Built with the byte count, so a text containing a zero byte is not cut short.
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), sqlite3_column_bytes(row, 0));
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_TEXT:
                values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                                          sqlite3_column_bytes(row, 1));
                break;
            case SQLITE_INTEGER: {
                sqlite3_int64 number = sqlite3_column_int64(row, 1);
                // SQLite integers have 64 bits. 2147483648, one above INT_MAX for a 32-bit int, is
                // skipped rather than wrapped to a negative number; the row itself stays in the
                // file until its key is written or deleted.
                if (number < INT_MIN || number > INT_MAX) {
                    Log::Warning("settings store " + Describe() + ": key " + Quoted(key) + " holds " +
                                 std::to_string(number) + ", beyond an integer; skipped");
                    break;
                }
                values[key] = int(number);
                break;
            }
            // Save widened the float to a double, so narrowing it again gives back exactly the
            // same value.
            case SQLITE_FLOAT: values[key] = float(sqlite3_column_double(row, 1)); break;
            default:
                Log::Warning("settings store " + Describe() + ": key " + Quoted(key) +
                             " holds neither text nor a number; skipped");
                break;
        }
    }
    // The loop also ends on a read error. The rows read so far are dropped, so the store never
    // runs on part of a file.
    if (rc != SQLITE_DONE) {
        values.clear();
        return fail(rc);
    }
    if (!Prepare()) {
        values.clear();
        return fail(sqlite3_errcode(db));
    }
    return OpenResult::Opened;
}

// These two statements live as long as the connection, hence the persistent hint. If the second
// fails, the first stays set and CloseDatabase finalizes it.
bool SettingsStore::Prepare() {
    return sqlite3_prepare_v3(db,
                              "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &upsertStatement, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                              &deleteStatement, nullptr) == SQLITE_OK;
}

// Finalizes the statements before closing their connection. Nulling the pointers makes a second
// call harmless, and a null db switches the store to memory only.
void SettingsStore::CloseDatabase() {
    sqlite3_finalize(upsertStatement);
    sqlite3_finalize(deleteStatement);
    upsertStatement = nullptr;
    deleteStatement = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

// Needs the connection closed first, since the file and its log are renamed underneath it.
void SettingsStore::MoveAside() {
    std::error_code ec;
    fs::path aside = file;
    aside += ".broken";
    // An earlier broken file is kept too: it may be all that is left of someone's progress.
    for (int n = 2; fs::exists(aside, ec) && n < 100; ++n) {
        // Starts again from the plain name so that suffixes do not pile up: settings.db.broken,
        // then settings.db.broken.2, then .broken.3, up to .broken.99.
        aside = file;
        aside += ".broken." + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("settings store " + Describe() + " cannot be moved aside: " + ec.message());
        return;
    }
    Log::Info("settings store " + Describe() + " moved to " + Quoted(aside.string()));
    // The log and the shared-memory index belong to the broken file; the log goes with it.
    fs::path wal = file, shm = file, walAside = aside;
    // SQLite finds these companions by the database's name plus a suffix. Left in place, they
    // would be paired with the new empty file; renamed alike, the log still matches the broken
    // database.
    wal += "-wal";
    shm += "-shm";
    walAside += "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, walAside, ec);
    fs::remove(shm, ec);
}

bool SettingsStore::IsPersistent() const {
    std::lock_guard lock(mutex);
    return db != nullptr;
}

std::size_t SettingsStore::PendingCount() const {
    std::lock_guard lock(mutex);
    // A DeleteAll followed by writes to two keys counts three.
    return pending.size() + (pendingDeleteAll ? 1 : 0);
}

std::vector<std::string> SettingsStore::Keys() const {
    std::lock_guard lock(mutex);
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& entry : values) keys.push_back(entry.first);
    return keys;
}

bool SettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    // The map's transparent comparison lets a string_view be looked up without building a string.
    return values.find(key) != values.end();
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it != values.end())
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(fallback);
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it != values.end())
        if (const auto* number = std::get_if<int>(&it->second)) return *number;
    return fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it != values.end())
        if (const auto* number = std::get_if<float>(&it->second)) return *number;
    return fallback;
}

// Updates both maps under one lock so they cannot disagree. A key has at most one pending change,
// the latest: setting 5 and then 7 saves only 7.
void SettingsStore::Set(std::string_view key, Value value) {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it == values.end()) it = values.emplace(std::string(key), Value()).first;
    // Copied here because the value is moved into pending below.
    it->second = value;
    auto change = pending.find(key);
    if (change == pending.end()) pending.emplace(std::string(key), std::move(value));
    else change->second = std::move(value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void SettingsStore::SetInt(std::string_view key, int value) { Set(key, value); }

void SettingsStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Warning("settings store: key " + Quoted(key) + " set to a float that is not a number; not stored");
        return;
    }
    Set(key, value);
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it != values.end()) values.erase(it);
    auto change = pending.find(key);
    // The delete is queued even when the key is not in memory, as the file may still hold a row
    // for it that loading skipped.
    if (change == pending.end()) pending.emplace(std::string(key), std::nullopt);
    else change->second.reset();
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex);
    values.clear();
    // Earlier changes would be wiped by the delete anyway. Writes made after this call join the
    // emptied list and are applied after it.
    pending.clear();
    pendingDeleteAll = true;
}

bool SettingsStore::Save() {
    std::lock_guard lock(mutex);
    // True here means postponed, not written.
    if (batchDepth > 0) return true;
    if (pending.empty() && !pendingDeleteAll) return true;
    // Memory-only store: the values map already has everything, so the list is dropped to keep it
    // from growing.
    if (!db) {
        pending.clear();
        pendingDeleteAll = false;
        return true;
    }

    // Resetting makes the statement ready for the next key, and clearing the bindings lets go of
    // pointers into pending. The result code is read first, as the reset follows.
    auto step = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };

    // BEGIN IMMEDIATE takes the write lock at once, so a busy file fails here and not half-way.
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Must run before the loop: after DeleteAll and then SetInt("a", 1), the file has to end up
    // with just "a".
    if (ok && pendingDeleteAll) ok = sqlite3_exec(db, "DELETE FROM settings", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
        const std::string& key = it->first;
        const std::optional<Value>& value = it->second;
        sqlite3_stmt* stmt = value ? upsertStatement : deleteStatement;
        // SQLITE_STATIC makes SQLite use the text without copying it; pending stays unchanged
        // under the lock until the statement has run.
        sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (value) {
            if (const auto* text = std::get_if<std::string>(&*value))
                sqlite3_bind_text(stmt, 2, text->data(), int(text->size()), SQLITE_STATIC);
            else if (const auto* number = std::get_if<int>(&*value))
                sqlite3_bind_int(stmt, 2, *number);
            else
                sqlite3_bind_double(stmt, 2, double(std::get<float>(*value)));
        }
        ok = step(stmt);
    }
    if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        std::string why = sqlite3_errmsg(db);
        // Autocommit is off only inside a transaction. It is on when BEGIN failed or SQLite has
        // already rolled back by itself, and then there is nothing to undo.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Error("settings store " + Describe() + ": save failed (" + why + "); " +
                   std::to_string(pending.size() + (pendingDeleteAll ? 1 : 0)) + " changes kept for the next save");
        return false;
    }
    // Reached only after the commit. A failed save keeps the whole list, which can be replayed
    // because upserts and deletes give the same result when repeated.
    pending.clear();
    pendingDeleteAll = false;
    return true;
}

// The store must outlive the batch, which keeps a reference to it.
SettingsStore::Batch::Batch(SettingsStore& store) : store(store) {
    std::lock_guard lock(store.mutex);
    ++store.batchDepth;
}

SettingsStore::Batch::~Batch() { Commit(); }

bool SettingsStore::Batch::Commit() {
    // Lets the destructor follow an explicit Commit without lowering the depth twice.
    if (!open) return true;
    open = false;
    {
        // The inner block releases the mutex before Save locks it again, since std::mutex is not
        // recursive. With two nested batches the inner one takes the depth from 2 to 1 and
        // returns; the outer one reaches 0 and saves.
        std::lock_guard lock(store.mutex);
        if (--store.batchDepth > 0) return true;
    }
    return store.Save();
}

// The lock spans the check and the creation, so concurrent first calls open one store. The
// reference lasts only as long as that store stays installed and owned.
SettingsStore& SettingsStore::Current() {
    CurrentHolder& holder = Holder();
    std::lock_guard lock(holder.mutex);
    if (!holder.store) {
        fs::path file = Paths::ProfileFile("settings.db");
        Log::Info("settings store: opening " + Quoted(file.string()));
        holder.store = std::make_unique<SettingsStore>(file);
    }
    return *holder.store;
}

std::unique_ptr<SettingsStore> SettingsStore::SetCurrent(std::unique_ptr<SettingsStore> store) {
    CurrentHolder& holder = Holder();
    std::lock_guard lock(holder.mutex);
    // The previous store leaves through the return value, so if the caller drops it, its final
    // save runs after the holder's lock is released.
    std::swap(holder.store, store);
    return store;
}

// Destroying the returned store is what saves and closes it. A later Current() would open the
// profile file again.
void SettingsStore::CloseCurrent() { SetCurrent(nullptr).reset(); }

SettingsStore::ScopedCurrent::ScopedCurrent(std::unique_ptr<SettingsStore> store)
    : previous(SettingsStore::SetCurrent(std::move(store))) {}

// Scopes must end in reverse order of creation to restore the right store. The one being replaced
// is destroyed here, unless something else has taken it out.
SettingsStore::ScopedCurrent::~ScopedCurrent() { SettingsStore::SetCurrent(std::move(previous)); }
