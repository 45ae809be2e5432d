/*
 * Loads, saves and deletes the player's three documents in the settings store: the player record,
 * the level progress and the upgrade states. Each load hands the first-start text to LoadPrefs as
 * the fallback, reads what comes back and, if a stored text does not read, sets it aside and
 * starts from the first-start document. Level progress is then merged with the first-start list,
 * so new levels and difficulties appear in old progress. Record and level saves run only while
 * their modify mark is set and clear it on success; upgrade states have no such mark.
 */
#include <exception>
#include <optional>
#include <stdexcept>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/UserDataDocument.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"

namespace {

using LevelMap = SerializableDictionary<std::string, LevelData>;
using UpgradeStates = SerializableDictionary<std::string, std::string>;
using UpgradeMap = SerializableDictionary<std::string, UpgradeStates>;

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The text of a first-start document; a missing one reads as empty (and then fails where it is used).
std::string FirstStartText(const std::string& asset) {
    std::optional<std::string> text = Resources::LoadText(asset);
    if (!text) Log::Error("first-start document " + Quoted(asset) + " cannot be read");
    return text.value_or(std::string());
}

// A key that holds an empty text counts as not stored.
bool IsStored(const std::string& key) {
    return !SettingsStore::Current().GetString(key).empty();
}

// A map document, or none with the reason logged as a warning (the caller says what it does about it).
template <class V>
std::optional<SerializableDictionary<std::string, V>> ReadMap(std::string_view text, const char* what) {
    try {
        return DictionaryDocument::Read<std::string, V>(text);
    } catch (const std::exception& error) {
        Log::Warning(std::string(what) + " does not read: " + error.what());
        return std::nullopt;
    }
}

// Stores a document the way every owner does: companion digest, then the text, then the save.
void StoreDocument(const std::string& key, const std::string& text) {
    SettingsStore& store = SettingsStore::Current();
    // Despite its name, HASH_PREFIX goes at the end of the document's key. The digest must be made
    // from exactly the text stored below, or the stored document will not pass its check on the
    // next load.
    store.SetString(key + EngineDefine::HASH_PREFIX, DataManager::GenerateHashString(text));
    store.SetString(key, text);
    // Throwing keeps the callers from going on to the cloud copy and from clearing their modify
    // mark.
    if (!store.Save()) throw std::runtime_error("the settings store could not be saved");
}

}  // namespace

// ---- player record ----

bool DataManager::LoadUserData(const std::string& sUserData) {
    try {
        // The whole text is read into entries before Apply touches UserData, so a text that does
        // not read leaves the record as it was.
        UserDataDocument::Entries entries = DictionaryDocument::Read<std::string, std::string>(sUserData);
        UserDataDocument::Apply(entries, UserData);
        return true;
    } catch (const std::exception& error) {
        Log::Warning(std::string("player document does not read: ") + error.what());
        return false;
    }
}

void DataManager::LoadUserData() {
    std::string key = DocumentKey(xmlUserData);
    std::string firstStart = FirstStartText(xmlUserData);
    // Asked before LoadPrefs: a text counts as coming from the store only if the key was filled
    // before that call and passes its check after it.
    bool stored = IsStored(key);
    std::string text = LoadPrefs(key, firstStart);
    // Still there after LoadPrefs: the stored text passed its digest and is the one read.
    bool fromStore = stored && CheckPrefs(key);
    if (LoadUserData(text)) return;
    // If the text was the first-start document already, reading it again could not help, so
    // control falls through to the error below.
    if (fromStore) {
        Log::Error("stored player document " + Quoted(key) + " does not read; kept under " +
                   Quoted(key + BROKEN_SUFFIX) + ", starting from the first-start document");
        // Set aside before anything is saved under the same key, because the next save would
        // overwrite the player's only copy.
        KeepBrokenPrefs(key, text);
        if (LoadUserData(firstStart)) return;
    }
    Log::Error("first-start player document " + Quoted(xmlUserData) +
               " does not read; the player record keeps its initial values");
}

void DataManager::SaveUserData(bool isCloud) {
    if (!ModifyUserData) return;
    try {
        StoreDocument(DocumentKey(xmlUserData), DictionaryDocument::Write(UserDataDocument::ToEntries(UserData)));
        // The cloud copy follows only a successful save on the device. An exception from it also
        // leaves the mark set, so both steps are repeated by the next save.
        if (isCloud && SaveUserDataToCloud) SaveUserDataToCloud();
        ModifyUserData = false;
    } catch (const std::exception& error) {
        // The mark stays set, so the next save tries again.
        Log::Error(std::string("player document not saved: ") + error.what());
    }
}

void DataManager::DeleteUserData() {
    DeletePrefs(DocumentKey(xmlUserData));
}

// ---- level progress ----

bool DataManager::LoadUserDataLevels(const std::string& sUserDataLevels) {
    std::optional<LevelMap> levels = ReadMap<LevelData>(sUserDataLevels, "level progress");
    if (!levels) return false;
    // Replaces the whole map, and only after the text has been read completely.
    Dictionary_LevelData = std::move(*levels);
    return true;
}

void DataManager::LoadUserDataLevels() {
    std::string key = DocumentKey(xmlUserDataLevels);
    std::string firstStart = FirstStartText(xmlUserDataLevels);
    bool stored = IsStored(key);
    std::string text = LoadPrefs(key, firstStart);
    bool fromStore = stored && CheckPrefs(key);
    if (!LoadUserDataLevels(text)) {
        if (fromStore) {
            Log::Error("stored level progress " + Quoted(key) + " does not read; kept under " +
                       Quoted(key + BROKEN_SUFFIX) + ", starting from the first-start level list");
            KeepBrokenPrefs(key, text);
        }
        // The second reading is tried only when the first text came from the store; otherwise the
        // first-start list has just failed and the levels stay as they were.
        if (!fromStore || !LoadUserDataLevels(firstStart))
            Log::Error("first-start level list " + Quoted(xmlUserDataLevels) + " does not read; no levels");
        // The progress is now the first-start list itself: the merges below find nothing to add.
    }
    // The order matters: AddDifficultyData skips levels that are not in the progress, so the new
    // levels have to be added first. The argument asks for a cloud copy as well, which happens
    // only if something was added.
    AddNewLevel(true);
    AddDifficultyData(true);
}

void DataManager::SaveUserDataLevels(bool isCloud) {
    // Follows the same rule as SaveUserData, with a mark of its own, so a change to the levels
    // does not rewrite the player record.
    if (!ModifyUserDataLevels) return;
    try {
        StoreDocument(DocumentKey(xmlUserDataLevels), DictionaryDocument::Write(Dictionary_LevelData));
        if (isCloud && SaveUserDataLevelsToCloud) SaveUserDataLevelsToCloud();
        ModifyUserDataLevels = false;
    } catch (const std::exception& error) {
        Log::Error(std::string("level progress not saved: ") + error.what());
    }
}

void DataManager::DeleteUserDataLevels() {
    DeletePrefs(DocumentKey(xmlUserDataLevels));
}

bool DataManager::AddNewLevel(bool isCloud) {
    bool added = false;
    // TryAdd leaves existing entries alone, so progress already made is kept. With levels A and B
    // stored and A, B and C in the list, only C is added and the result is true. A list that does
    // not read adds nothing and gives false.
    std::optional<LevelMap> firstStart = ReadMap<LevelData>(FirstStartText(xmlUserDataLevels), "first-start level list");
    if (firstStart)
        for (const auto& [levelKey, level] : *firstStart)
            // A newer list's levels are numbered after every stored one, in the list's order.
            if (Dictionary_LevelData.TryAdd(levelKey, level)) added = true;
    if (!added) return false;
    ModifyUserDataLevels = true;
    SaveUserDataLevels(isCloud);
    return true;
}

bool DataManager::AddDifficultyData(bool isCloud) {
    bool added = false;
    std::optional<LevelMap> firstStart = ReadMap<LevelData>(FirstStartText(xmlUserDataLevels), "first-start level list");
    if (firstStart) {
        for (const auto& [levelKey, level] : *firstStart) {
            // Points into the live progress, so the additions below change Dictionary_LevelData
            // itself. A stored level with two difficulties gains a third from the list, while its
            // first two keep their results.
            LevelData* stored = Dictionary_LevelData.Find(levelKey);
            if (!stored) continue;  // AddNewLevel has added every level before this runs
            for (const auto& [difficulty, data] : level.Dictionary_DifficultyData)
                if (stored->Dictionary_DifficultyData.TryAdd(difficulty, data)) added = true;
        }
    }
    if (!added) return false;
    ModifyUserDataLevels = true;
    SaveUserDataLevels(isCloud);
    return true;
}

// ---- upgrade states ----

void DataManager::LoadUserDataUpgradeStatus() {
    std::string key = DocumentKey(xmlUserDataUpgradeStatus);
    std::string firstStart = FirstStartText(xmlUserDataUpgradeStatus);
    bool stored = IsStored(key);
    std::string text = LoadPrefs(key, firstStart);
    bool fromStore = stored && CheckPrefs(key);
    std::optional<UpgradeMap> states = ReadMap<UpgradeStates>(text, "upgrade states");
    if (!states && fromStore) {
        Log::Error("stored upgrade states " + Quoted(key) + " do not read; kept under " + Quoted(key + BROKEN_SUFFIX) +
                   ", starting from the first-start states");
        KeepBrokenPrefs(key, text);
        // May fail as well; states is then empty again and the check below reports it.
        states = ReadMap<UpgradeStates>(firstStart, "first-start upgrade states");
    }
    if (!states) {
        Log::Error("first-start upgrade states " + Quoted(xmlUserDataUpgradeStatus) + " do not read; none loaded");
        // Leaves Dictionary_UpgradeStatus untouched.
        return;
    }
    Dictionary_UpgradeStatus = std::move(*states);
}

void DataManager::SaveUserDataUpgradeStatus() {
    // There is no mark and no catch here: each call writes, and a failed save throws to the
    // caller.
    StoreDocument(DocumentKey(xmlUserDataUpgradeStatus), DictionaryDocument::Write(Dictionary_UpgradeStatus));
}
