/*
 * Keeps named text documents in the settings store, each with a digest under a second key, and
 * checks shipped data against the digests expected by the build. Loading recomputes the digest of
 * the stored text: a match returns the text, a mismatch moves it aside and falls back to the
 * default. A shipped text that fails its check ends the game instead. Saving, deleting and setting
 * aside therefore treat a text and its digest as a pair.
 */
#include <stdexcept>

#include "core/DataManager.h"
#include "core/StoredDigest.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// HASH_PREFIX is appended, not put in front. Changing how this key is built would cut stored
// documents off from their digests.
std::string CompanionKey(const std::string& strName) {
    return strName + EngineDefine::HASH_PREFIX;
}

}  // namespace

std::string DataManager::GenerateHashString(std::string_view strData) {
    return StoredDigest::Compute(strData);
}

std::string DataManager::GenerateHashStringNoID(std::string_view strData) {
    return StoredDigest::Compute(strData);
}

// Cuts the folders, with either slash, and at most one known extension. If ".xml" is among these,
// "Lang/English.xml" gives "English", while "Lang/.xml" stays ".xml" because a name must be longer
// than its extension.
std::string DataManager::AssetName(std::string_view asset) {
    size_t slash = asset.find_last_of("/\\");
    if (slash != std::string_view::npos) asset.remove_prefix(slash + 1);
    for (std::string_view extension : Resources::textExtensions)
        if (asset.size() > extension.size() && asset.ends_with(extension)) {
            asset.remove_suffix(extension.size());
            break;
        }
    return std::string(asset);
}

// The digest must be renewed with the text; LoadPrefs would set aside a new text that still had
// its old digest.
void DataManager::SavePrefs(const std::string& strName, const std::string& strData) {
    SettingsStore& store = SettingsStore::Current();
    store.SetString(CompanionKey(strName), GenerateHashString(strData));
    store.SetString(strName, strData);
    store.Save();
}

std::string DataManager::LoadPrefs(const std::string& strName, const std::string& strDefault) {
    SettingsStore& store = SettingsStore::Current();
    std::string text = store.GetString(strName);
    // An empty stored text is treated like an absent one and leads to the default.
    if (!text.empty()) {
        std::string companion = CompanionKey(strName);
        std::string digest = GenerateHashString(text);
        if (!store.HasKey(companion)) {
            // A document from before digests, or one whose companion was lost: take it as it is.
            store.SetString(companion, digest);
            return text;
        }
        if (store.GetString(companion) == digest) return text;
        // Changed outside the game, or damaged. Reported as before, but the game goes on from the
        // default rather than refusing to start ever again; the text is kept for a look by hand.
        if (SendHackingPrefsEvent) SendHackingPrefsEvent(strName);
        Log::Error("stored document " + Quoted(strName) + ": its digest does not match; kept under " +
                   Quoted(strName + BROKEN_SUFFIX) + " and not used");
        KeepBrokenPrefs(strName, text);
    }
    // The two first-start documents that must be as shipped.
    for (const std::string* asset : {&xmlUserData, &xmlUserDataLevels}) {
        // Only the default passed in is checked here, and only when no stored text was usable.
        if (strName != DocumentKey(*asset)) continue;
        std::optional<std::string> expected = StoredDigest::Expected(AssetName(*asset));
        if (!expected || GenerateHashStringNoID(strDefault) != *expected) {
            if (SendHackingPrefsEvent) SendHackingPrefsEvent(strName);
            Log::Error("first-start document " + Quoted(*asset) +
                       " is not the one this build was made with: the install is broken");
            Application::Quit(1);
            // The throw keeps the rejected default from being returned, even if Quit comes back.
            throw std::runtime_error("LoadPrefs hash wrong " + strName);
        }
    }
    return strDefault;
}

// Returns true or throws, never false. An asset without an expected digest fails just like one
// that differs.
bool DataManager::CheckExpectedDigest(std::string_view assetName, std::string_view text) {
    std::string name = AssetName(assetName);
    std::optional<std::string> expected = StoredDigest::Expected(name);
    if (expected && GenerateHashStringNoID(text) == *expected) return true;
    if (SendHackingPrefsEvent) SendHackingPrefsEvent(name);
    Log::Error(expected ? "data file " + Quoted(assetName) +
                              " is not the one this build was made with: the install is broken"
                        : "data file " + Quoted(assetName) + " has no expected digest in this build");
    Application::Quit(1);
    throw std::runtime_error("LoadPrefs hash wrong " + name);
}

void DataManager::DeletePrefs(const std::string& strName) {
    SettingsStore& store = SettingsStore::Current();
    store.DeleteKey(strName);
    store.DeleteKey(CompanionKey(strName));
    store.Save();
}

// Tells only that the key exists: a document stored as empty text gives true here, yet LoadPrefs
// returns its default.
bool DataManager::CheckPrefs(const std::string& strName) const {
    if (strName.empty()) return false;
    return SettingsStore::Current().HasKey(strName);
}

// Removing the original key and its digest makes the next load go to the default without reporting
// the same damage again. A later broken text of the same name replaces the copy kept here.
void DataManager::KeepBrokenPrefs(const std::string& strName, const std::string& text) {
    SettingsStore& store = SettingsStore::Current();
    store.SetString(strName + BROKEN_SUFFIX, text);
    store.DeleteKey(strName);
    store.DeleteKey(CompanionKey(strName));
    store.Save();
}
