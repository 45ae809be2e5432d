/*
 * Exercises SettingsStore against real SQLite files in temporary folders, mostly by writing
 * through one store and reading through another opened on the same file. Changes wait in memory
 * until Save or the destructor writes them, so the scopes around stores decide what the file holds
 * at each check. ExecRaw and raw file writes put the database into states the store would not
 * produce itself. The crash test forks a writer process, kills it at random moments and compares
 * the file with a ModelStore that replays the same bursts.
 */
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <limits>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace fs = std::filesystem;

namespace {

// Quiets the log for tests that provoke errors, and tells how many were logged.
class QuietLog {
public:
    // The log's error count runs on across tests, so the value at construction is kept and
    // Errors() gives the difference. The destructor switches quiet off outright instead of
    // restoring an earlier setting, so two of these should not overlap.
    QuietLog() : errorsBefore(Log::ErrorCount()) { Log::SetQuiet(true); }
    ~QuietLog() { Log::SetQuiet(false); }
    int Errors() const { return Log::ErrorCount() - errorsBefore; }

private:
    int errorsBefore;
};

// Runs one statement on the file through a connection of its own.
void ExecRaw(const fs::path& file, const char* sql) {
    // The SQL may hold several statements separated by semicolons, as sqlite3_exec runs them in
    // turn. A failed ASSERT leaves this helper only; the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // SQLite allocates the message, so it is copied and then released with sqlite3_free. Both this
    // and the close come before the check on rc, because a failed ASSERT returns at once and would
    // leave the connection open.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string LargeDocument(std::size_t size, int seed) {
    // XML-like text with quotes, apostrophes, multi-byte letters and line ends, like a stored document.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Dictionary>\n";
    int n = 0;
    // The size is a lower limit in bytes: the loop adds whole items until it is reached, and the
    // closing tag comes on top. The seed goes into each key, so documents with different seeds
    // differ.
    while (text.size() < size)
        text += "  <item><key><string>Ключ 'n" + std::to_string(seed) + "_" + std::to_string(n++) +
                "'</string></key><value><string>100 \"€\"</string></value></item>\n";
    return text + "</Dictionary>";
}

using Value = std::variant<std::string, int, float>;

// Reads a key as the type of the expected value, and checks the other two types give their fallbacks.
void ExpectValue(const SettingsStore& store, const std::string& key, const Value& expected) {
    SCOPED_TRACE("key \"" + key + "\"");
    ASSERT_TRUE(store.HasKey(key));
    // These fallbacks are values that the tests do not store, so getting one back proves that the
    // store refused the type and did not convert the value.
    const std::string noText = "\x01no text";
    const int noInt = -424242;
    const float noFloat = -4.5e6f;
    if (const auto* text = std::get_if<std::string>(&expected)) {
        EXPECT_EQ(store.GetString(key, noText), *text);
        EXPECT_EQ(store.GetInt(key, noInt), noInt);
        EXPECT_EQ(store.GetFloat(key, noFloat), noFloat);
    } else if (const auto* number = std::get_if<int>(&expected)) {
        EXPECT_EQ(store.GetInt(key, noInt), *number);
        EXPECT_EQ(store.GetString(key, noText), noText);
        EXPECT_EQ(store.GetFloat(key, noFloat), noFloat);
    } else {
        float value = std::get<float>(expected);
        float read = store.GetFloat(key, noFloat);
        EXPECT_EQ(read, value);
        // -0.0f == 0.0f is true, so the sign needs a check of its own to tell whether negative
        // zero survived.
        EXPECT_EQ(std::signbit(read), std::signbit(value));
        EXPECT_EQ(store.GetString(key, noText), noText);
        EXPECT_EQ(store.GetInt(key, noInt), noInt);
    }
}

// Picks the setter by the type held in the variant, so the stored type is the one ExpectValue
// later asks for.
void SetValue(SettingsStore& store, const std::string& key, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) store.SetString(key, *text);
    else if (const auto* number = std::get_if<int>(&value)) store.SetInt(key, *number);
    else store.SetFloat(key, std::get<float>(value));
}

}  // namespace

TEST(SettingsStore, KeepsEachTypeAcrossReopening) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    // Covers the ends of the int range, special floats, text that looks like a number or like SQL,
    // and an empty key. The strings with a zero byte are given a length, 10 and 3, because
    // construction from a plain literal would stop at the zero and keep only "nul" and "a".
    const std::vector<std::pair<std::string, Value>> cases = {
        {"UserData.xml", LargeDocument(40 * 1024, 1)},
        {"UserData.xml.hmeta", std::string("0123456789ABCDEF0123456789ABCDEF")},
        {"Total wins", 17},
        {"StartGame Level 3", INT_MIN},
        {"Most", INT_MAX},
        {"Zero", 0},
        {"Music volume", 0.1f},
        {"Negative zero", -0.0f},
        {"Huge", std::numeric_limits<float>::infinity()},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Empty text", std::string()},
        {"Looks like a number", std::string("123")},
        {"'; DROP TABLE settings; --", std::string("Robert'); DELETE FROM settings; --")},
        {"", std::string("the empty key")},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
    };
    {
        SettingsStore store(file);
        ASSERT_TRUE(store.IsPersistent());
        for (const auto& [key, value] : cases) SetValue(store, key, value);
        // The first pass reads values not saved yet; the one after reopening reads what came back
        // from the file.
        for (const auto& [key, value] : cases) ExpectValue(store, key, value);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(store.PendingCount(), 0u);
    }
    SettingsStore reopened(file);
    // Equal counts show that no two of the unusual keys were merged and that no extra row
    // appeared.
    EXPECT_EQ(reopened.Keys().size(), cases.size());
    for (const auto& [key, value] : cases) ExpectValue(reopened, key, value);
    EXPECT_FALSE(reopened.HasKey("never written"));
    EXPECT_EQ(reopened.GetString("never written", "fallback"), "fallback");
    EXPECT_EQ(reopened.GetInt("never written", 7), 7);
    EXPECT_EQ(reopened.GetFloat("never written", 2.5f), 2.5f);
}

TEST(SettingsStore, TheLastWriteDecidesTheType) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    {
        SettingsStore store(file);
        store.SetString("a", "text");
        store.SetInt("a", 5);
        store.SetFloat("b", 1.5f);
        store.Save();
        // Key "a" changes type before it was ever saved, key "b" after its float is already in the
        // file. There is no Save after this line, so the destructor has to write it.
        store.SetString("b", "now text");
    }
    SettingsStore reopened(file);
    ExpectValue(reopened, "a", 5);
    ExpectValue(reopened, "b", std::string("now text"));
}

TEST(SettingsStore, RefusesAFloatThatIsNotANumber) {
    QuietLog quiet;
    auto store = SettingsStore::InMemory();
    store->SetFloat("volume", 0.5f);
    // The refused write leaves the earlier 0.5 in place, and for a new key it creates nothing.
    store->SetFloat("volume", std::nanf(""));
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);
    store->SetFloat("other", std::nanf(""));
    EXPECT_FALSE(store->HasKey("other"));
}

TEST(SettingsStore, DeletesOneKeyOrAllOfThem) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    {
        SettingsStore store(file);
        store.SetInt("Total wins", 3);
        store.SetString("rate_game", "1");
        store.SetString("LanguageSelected", "English");
        store.Save();
        store.DeleteKey("rate_game");
        // Deleting a key that does not exist is allowed and changes nothing.
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("rate_game"));
        EXPECT_EQ(store.GetString("rate_game", "gone"), "gone");
        store.Save();
    }
    {
        SettingsStore store(file);
        // Keys come back sorted by their bytes, not in the order of writing: "LanguageSelected"
        // was set last but stands first.
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"LanguageSelected", "Total wins"}));
        // A key written after DeleteAll survives it; one written before does not.
        store.SetInt("before", 1);
        store.DeleteAll();
        EXPECT_TRUE(store.Keys().empty());
        store.SetInt("after", 2);
        store.Save();
    }
    SettingsStore store(file);
    // Neither the two rows saved earlier nor the unsaved "before" came back, so the save kept the
    // order of DeleteAll and the write after it.
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"after"});
    ExpectValue(store, "after", 2);
}

TEST(SettingsStore, UnsavedChangesStayOutOfTheFile) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    SettingsStore writer(file);
    writer.SetInt("kept", 1);
    writer.SetInt("doomed", 2);
    ASSERT_TRUE(writer.Save());

    writer.SetInt("kept", 10);
    writer.SetString("new", "x");
    writer.DeleteKey("doomed");
    // Pending changes are counted by key, and a deletion counts like a write: "kept", "new" and
    // "doomed" make 3.
    EXPECT_EQ(writer.PendingCount(), 3u);
    {
        // A second store on the same file, opened while the writer is still open, sees the last
        // saved state.
        SettingsStore reader(file);
        EXPECT_EQ(reader.Keys(), (std::vector<std::string>{"doomed", "kept"}));
        EXPECT_EQ(reader.GetInt("kept"), 1);
    }
    ASSERT_TRUE(writer.Save());
    {
        SettingsStore reader(file);
        EXPECT_EQ(reader.Keys(), (std::vector<std::string>{"kept", "new"}));
        EXPECT_EQ(reader.GetInt("kept"), 10);
    }
    writer.DeleteAll();
    {
        SettingsStore reader(file);
        // DeleteAll waits for a save like any other change, so both rows are still in the file.
        EXPECT_EQ(reader.Keys().size(), 2u);
    }
}

TEST(SettingsStore, SavesEverythingOrNothing) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    QuietLog quiet;
    SettingsStore store(file);
    store.SetInt("Old", 1);
    ASSERT_TRUE(store.Save());
    // A trigger that refuses one key makes the save fail after the keys before it were written.
    ExecRaw(file,
            "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'Zebra' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    // Four changes wait: three writes and one deletion. "Zebra" sorts last, so the refusal comes
    // when other keys have been handled, and those must be undone with it.
    store.SetInt("Apple", 1);
    store.SetString("Mango", "2");
    store.SetFloat("Zebra", 3.0f);
    store.DeleteKey("Old");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(quiet.Errors(), 1);
    // A failed save keeps its changes pending and readable, which is what lets the second Save
    // succeed with no value set again.
    EXPECT_EQ(store.PendingCount(), 4u);
    EXPECT_EQ(store.GetString("Mango"), "2");
    {
        SettingsStore reader(file);
        // "Old" is still there and "Apple" is not: neither the deletion nor the earlier writes
        // reached the file.
        EXPECT_EQ(reader.Keys(), std::vector<std::string>{"Old"});
    }

    ExecRaw(file, "DROP TRIGGER refuse");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.PendingCount(), 0u);
    SettingsStore reader(file);
    EXPECT_EQ(reader.Keys(), (std::vector<std::string>{"Apple", "Mango", "Zebra"}));
    ExpectValue(reader, "Zebra", 3.0f);
}

TEST(SettingsStore, SavesWhenDestroyed) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    { SettingsStore(file).SetString("rate_scene", "LevelScene"); }
    // Both stores are temporaries that live to the end of their statement. The first has no Save
    // call, so its destructor must have written the value.
    EXPECT_EQ(SettingsStore(file).GetString("rate_scene"), "LevelScene");
}

TEST(SettingsStore, MovesADamagedFileAsideAndStartsEmpty) {
    // A valid store of many keys, to be damaged in different ways.
    TempDir source;
    fs::path good = source / "settings.db";
    {
        SettingsStore store(good);
        // 300 documents of at least 900 bytes make over 270,000 bytes, well beyond the 65,536
        // checked below. The damage further down reaches up to byte 24,576 and has to hit existing
        // content.
        for (int i = 0; i < 300; ++i) store.SetString("key " + std::to_string(i), LargeDocument(900, i));
    }
    const std::string goodBytes = ReadTestFile(good);
    ASSERT_GT(goodBytes.size(), 16u * 4096u);

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string badHeader = goodBytes;
    // An SQLite file begins with a fixed 16-byte signature; the replacement is also 16 characters
    // long, so no later byte moves.
    badHeader.replace(0, 16, "Not a database!!");
    std::string zeroedPages = goodBytes;
    // Clears bytes 4096 to 16383. The signature stays intact, so a look at the start of the file
    // is not enough to notice this damage; the same holds for the next two cases.
    std::fill(zeroedPages.begin() + 4096, zeroedPages.begin() + 4 * 4096, '\0');
    std::string scribbled = goodBytes;
    // Overwrites every seventh byte from 8192 up to 24575, leaving broken structures instead of
    // empty ones.
    for (std::size_t i = 2 * 4096; i < 6 * 4096; i += 7) scribbled[i] = char(0xA5);
    std::string truncated = goodBytes.substr(0, goodBytes.size() / 2);
    std::string text = "<Dictionary>\n  <item/>\n</Dictionary>\n";
    // Each pass doubles the text, so 37 bytes grow to 37 * 256 = 9472.
    for (int i = 0; i < 8; ++i) text += text;

    for (const Case& c : {Case{"a text file", text}, Case{"a damaged header", badHeader},
                          Case{"zeroed pages", zeroedPages}, Case{"scribbled pages", scribbled},
                          Case{"a truncated file", truncated}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path file = dir / "settings.db";
        WriteTestFile(file, c.bytes);
        QuietLog quiet;
        {
            SettingsStore store(file);
            // At least one error, not exactly one, since how many are logged may depend on the
            // kind of damage.
            EXPECT_GE(quiet.Errors(), 1);
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.Keys().empty());
            store.SetInt("Total wins", 1);
        }
        // The damaged file is kept byte for byte under the new name, so its content can still be
        // looked into. The store above is closed by now, and its value is read from the fresh file
        // below.
        EXPECT_EQ(ReadTestFile(dir / "settings.db.broken"), c.bytes);
        SettingsStore reopened(file);
        EXPECT_EQ(reopened.GetInt("Total wins"), 1);
    }
}

TEST(SettingsStore, KeepsEveryEarlierBrokenFile) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    QuietLog quiet;
    WriteTestFile(file, std::string(5000, 'a'));
    { SettingsStore store(file); }
    WriteTestFile(file, std::string(5000, 'b'));
    { SettingsStore store(file); }
    // The first broken file keeps its name and the next one gets a number, so a second failure
    // does not overwrite the evidence of the first.
    EXPECT_EQ(ReadTestFile(dir / "settings.db.broken"), std::string(5000, 'a'));
    EXPECT_EQ(ReadTestFile(dir / "settings.db.broken.2"), std::string(5000, 'b'));
}

TEST(SettingsStore, MovesAsideADatabaseOfAnotherLayout) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    // This is a sound SQLite database with a table of the right name but other columns. It has to
    // be treated like a damaged file, not read or altered.
    ExecRaw(file, "CREATE TABLE settings (name TEXT, amount INTEGER); INSERT INTO settings VALUES ('x', 1)");
    QuietLog quiet;
    SettingsStore store(file);
    EXPECT_EQ(quiet.Errors(), 1);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(fs::exists(dir / "settings.db.broken"));
}

TEST(SettingsStore, SkipsRowsItCannotRead) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    { SettingsStore(file).SetInt("good", 1); }
    // A blob, a NULL and 9000000000, which is above the int limit of 2147483647, have no matching
    // type in the store. Such rows are passed over without an error and do not condemn the whole
    // file, as a wrong layout does.
    ExecRaw(file, "INSERT INTO settings VALUES ('blob', x'0102'), ('null', NULL), ('wide', 9000000000)");
    QuietLog quiet;
    SettingsStore store(file);
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"good"});
    EXPECT_EQ(quiet.Errors(), 0);
}

TEST(SettingsStore, WorksInMemoryWhenTheFileCannotBeOpened) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    fs::create_directories(file);  // a folder where the file should be
    QuietLog quiet;
    SettingsStore store(file);
    EXPECT_EQ(quiet.Errors(), 1);
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("Total wins", 2);
    EXPECT_EQ(store.GetInt("Total wins"), 2);
    // Save reports success here although nothing reaches the disk; callers that need to know must
    // ask IsPersistent. The folder stays where it is and is not moved aside.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(fs::is_directory(file));
}

TEST(SettingsStore, InMemoryStoreTouchesNoFile) {
    TempDir dir;
    fs::path before = fs::current_path();
    auto store = SettingsStore::InMemory();
    EXPECT_FALSE(store->IsPersistent());
    store->SetString("k", "v");
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->GetString("k"), "v");
    // SQLite takes ":memory:" as a special name. Were it handled as an ordinary path, a file
    // called that would appear in the working directory.
    EXPECT_FALSE(fs::exists(before / ":memory:"));
}

TEST(SettingsStore, ScopedCurrentInstallsAndRestores) {
    SettingsStore::ScopedCurrent outer;
    SettingsStore* outerStore = &SettingsStore::Current();
    outerStore->SetInt("level", 1);
    {
        SettingsStore::ScopedCurrent inner;
        // The inner scope puts a different store in place, so its "level" of 2 must not reach the
        // outer one. When it ends, the very same outer object is current again, with 1 still in
        // it.
        EXPECT_NE(&SettingsStore::Current(), outerStore);
        EXPECT_FALSE(SettingsStore::Current().HasKey("level"));
        SettingsStore::Current().SetInt("level", 2);
    }
    EXPECT_EQ(&SettingsStore::Current(), outerStore);
    EXPECT_EQ(SettingsStore::Current().GetInt("level"), 1);
}

namespace {

// A plain model of the store's content, to replay what a writer did.
struct ModelStore {
    // std::map orders strings by their bytes, as SettingsStore::Keys does, so the two key lists
    // can be compared directly. The methods carry the store's names so that WriteBurst can drive
    // either.
    std::map<std::string, Value> values;
    void SetInt(const std::string& key, int v) { values[key] = v; }
    void SetFloat(const std::string& key, float v) { values[key] = v; }
    void SetString(const std::string& key, const std::string& v) { values[key] = v; }
    void DeleteKey(const std::string& key) { values.erase(key); }
    void DeleteAll() { values.clear(); }
};

// Counts calls, with DeleteAll as one.
constexpr int writesPerBurst = 100;

std::string BurstDocument(int burst) {
    std::string text = "burst " + std::to_string(burst) + ":";
    // Lengths run from 1000 to 40999 and depend on the burst number alone. Burst 1 gives 1000 +
    // 7919 = 8919 bytes filled with 'b'; burst 6 gives 47514 % 40000 + 1000 = 8514 filled with
    // 'g'. The start text is shorter than 1000, so resize lengthens it and cuts nothing.
    text.resize(1000 + std::size_t(burst) * 7919 % 40000, char('a' + burst % 26));
    return text;
}

// Burst b: exactly 100 writes that overwrite the slots of earlier bursts, add a document, drop the
// document of five bursts before and, every 25th burst, begin with DeleteAll.
template <typename Store>
void WriteBurst(Store& store, int burst) {
    // The outcome must depend on the burst number and the content before it, with nothing random,
    // or the replay into the model would not match the file.
    int writes = 0;
    if (burst % 25 == 0) {
        store.DeleteAll();
        ++writes;
    }
    store.SetInt("Last burst", burst);
    store.SetString("Burst " + std::to_string(burst) + " doc", BurstDocument(burst));
    // For bursts 0 to 4 the name holds a negative number, such as "Burst -5 doc"; such a key never
    // exists and the call does nothing.
    store.DeleteKey("Burst " + std::to_string(burst - 5) + " doc");
    writes += 3;
    // Slots fill what is left of the 100 writes: 97 in a normal burst, 96 in one that begins with
    // DeleteAll. Slot 96 is therefore absent after burst 25 and returns with burst 26.
    for (int slot = 0; writes < writesPerBurst; ++slot, ++writes) {
        std::string key = "Slot " + std::to_string(slot);
        switch (slot % 3) {
            case 0: store.SetInt(key, burst * 1000 + slot); break;
            case 1: store.SetString(key, "burst " + std::to_string(burst) + " slot " + std::to_string(slot)); break;
            // Quarters are exact in a float at these sizes, so equality can be tested: burst 2,
            // slot 5 gives 2 + 1.25 = 3.25.
            default: store.SetFloat(key, float(burst) + float(slot) / 4.0f); break;
        }
    }
}

// Runs in the forked child and must not return into the test framework copied with it. _exit ends
// the process without destructors or exit handlers, and its code tells the parent which step
// failed.
[[noreturn]] void RunWriter(const fs::path& file, int reportFd) {
    Log::SetQuiet(true);
    SettingsStore store(file);
    if (!store.IsPersistent()) _exit(2);
    // Carries on after the last burst in the file, or at 0 when there is none, so the rounds add
    // to one growing history.
    for (int burst = store.GetInt("Last burst", -1) + 1; burst < 1000000; ++burst) {
        WriteBurst(store, burst);
        if (!store.Save()) _exit(3);
        // Reported only once Save has returned true, so a number in the pipe is a promise that the
        // burst is in the file.
        if (write(reportFd, &burst, sizeof burst) != sizeof burst) _exit(4);
    }
    _exit(0);
}

}  // namespace

TEST(SettingsStore, AKilledWriterLeavesWholeBurstsOnly) {
    TempDir dir;
    fs::path file = dir / "settings.db";
    std::random_device device;
    unsigned seed = device();
    // The seed repeats the delays, but where a kill lands in the writer's work still depends on
    // timing.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    int lastReported = -1;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, fds[1]);
        }
        // The parent has to give up its own copy of the write end. Otherwise the pipe would never
        // report its end, and the loop that drains it after the kill would wait forever.
        close(fds[1]);
        // Most rounds let the writer save at least once; the others may kill it while it opens.
        if (round % 4 != 3) {
            int burst;
            // This read blocks until the first report, so at least one save is done before the
            // delay starts.
            if (read(fds[0], &burst, sizeof burst) == sizeof burst) lastReported = std::max(lastReported, burst);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 20000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure it is gone, and its file locks with it, before the file
        // is opened again.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Exit codes 2, 3 and 4 mean that the store was not persistent, that a save failed or that
        // a report could not be written.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with " << WEXITSTATUS(status);
        // Reports still in the pipe outlive the writer; reading to the end finds the newest one.
        int burst;
        while (read(fds[0], &burst, sizeof burst) == sizeof burst) lastReported = std::max(lastReported, burst);
        close(fds[0]);

        QuietLog quiet;
        SettingsStore store(file);
        ASSERT_TRUE(store.IsPersistent());
        // An interrupted save is a normal state to recover from: no error is logged and no file is
        // moved aside.
        EXPECT_EQ(quiet.Errors(), 0);
        EXPECT_FALSE(fs::exists(dir / "settings.db.broken"));
        int last = store.GetInt("Last burst", -1);
        // Every burst whose save returned is there; the one being written may be there too.
        EXPECT_GE(last, lastReported);
        ModelStore model;
        // The file holds the work of all rounds so far, so the replay starts at burst 0. If no
        // save was completed, last is -1, the loop does not run and no keys are expected.
        for (int b = 0; b <= last; ++b) WriteBurst(model, b);
        std::vector<std::string> expectedKeys;
        for (const auto& entry : model.values) expectedKeys.push_back(entry.first);
        ASSERT_EQ(store.Keys(), expectedKeys) << "last burst " << last;
        for (const auto& [key, value] : model.values) ExpectValue(store, key, value);
        // Later rounds build on the same file and would only repeat the failure.
        if (HasFailure()) break;
    }
    // Guards against a run in which the writer hardly saved anything and the checks passed for
    // lack of data.
    EXPECT_GT(lastReported, 0);
}

TEST(SettingsStore, CurrentOpensTheProfileStoreWhenNoneWasInstalled) {
    TempDir dir;
    Paths::SetProfileDir(dir / "profile");
    {
        // Passing nullptr leaves no store installed, so the first call of Current has to open one.
        // The profile folder must be set before that.
        SettingsStore::ScopedCurrent none(nullptr);
        SettingsStore& store = SettingsStore::Current();
        EXPECT_EQ(store.File(), dir / "profile" / "settings.db");
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("Total wins", 4);
    }
    // The path setting is shared by the whole process and would otherwise lead later tests into a
    // deleted folder. The store's scope has ended, so the final check reads a value already
    // written to the file.
    Paths::ResetToDefaults();
    EXPECT_EQ(SettingsStore(dir / "profile" / "settings.db").GetInt("Total wins"), 4);
}
