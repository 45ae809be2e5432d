/*
 * Loads the texts of the selected language from XML tables and looks them up by key. Loading picks
 * one table by the stored language name, falls back to the first table given, and reads English
 * beside it as a reserve. Right-to-left texts are converted once while the table is read, so a
 * lookup returns them ready for use. Lookups depend on an earlier load; before it, a key finds no
 * text.
 */
#include <pugixml.hpp>

#include "core/DataManager.h"
#include "core/XmlElementWalk.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/RightToLeftShaper.h"
#include "engine/SettingsStore.h"

namespace {

constexpr const char* kDefaultLanguage = "English";

bool IsRightToLeftLanguage(const std::string& name) { return name == "Arab" || name == "Farsi"; }

}  // namespace

void DataManager::LoadLanguages() {
    // All three are emptied together, so a change of language leaves no old texts behind and lets
    // missing keys be reported afresh.
    Dictionary_Languages.clear();
    englishFallback_.clear();
    reportedMissingTexts_.clear();
    std::string selected =
        SettingsStore::Current().GetString(DataManagerDefine::STR_LANGUAGE_SELECTED, kDefaultLanguage);
    // The name decides the direction, even when its table is missing and the first one is used.
    isConvertLanguageText = IsRightToLeftLanguage(selected);
    if (xmlLanguage.empty()) {
        Log::Error("language tables: none is given; every text shows its key");
        return;
    }
    const std::string* asset = &xmlLanguage.front();
    const std::string* english = nullptr;
    bool found = false;
    for (const std::string& candidate : xmlLanguage) {
        std::string name = AssetName(candidate);
        if (!found && name == selected) {
            asset = &candidate;
            found = true;
        }
        if (!english && name == kDefaultLanguage) english = &candidate;
    }
    if (!found)
        Log::Warning("language \"" + selected + "\" has no table; \"" + AssetName(*asset) + "\" is used");

    if (std::optional<std::string> text = Resources::LoadText(*asset))
        ReadLanguageTable(*text, *asset, isConvertLanguageText, Dictionary_Languages);
    else
        Log::Error("language table \"" + *asset + "\" is missing");

    // Both pointers point into xmlLanguage, so comparing them tells whether English is already the
    // main table; it is then not read twice and the fallback stays empty.
    if (english && english != asset) {
        if (std::optional<std::string> text = Resources::LoadText(*english))
            ReadLanguageTable(*text, *english, false, englishFallback_);
    }
}

bool DataManager::ReadLanguageTable(std::string_view xmlText, std::string_view where, bool convert,
                                    OrderedMap<std::string, std::string>& table) {
    pugi::xml_document doc;
    std::string error;
    bool wellFormed = XmlElementWalk::Parse(doc, xmlText, error);
    // A broken text still gives the entries before its fault.
    if (!wellFormed) Log::Error(std::string(where) + ": " + error + "; the entries after it are not read");
    bool good = wellFormed;
    bool stopped = false;
    // In a broken text, the elements still open where it broke off are not complete.
    pugi::xml_node unfinished;
    // Following the last children down leads to the deepest node at the break. An entry that is
    // this node or one of its ancestors ends the reading: if the text breaks off inside entry b,
    // after a complete entry a, only a is kept.
    if (!wellFormed)
        for (pugi::xml_node last = doc.last_child(); last; last = last.last_child()) unfinished = last;
    XmlElementWalk::ForEachNamed(doc, "string", [&](const pugi::xml_node& entry) {
        // The callback cannot end the walk by returning, so after a fault this flag makes the
        // remaining visits do nothing.
        if (stopped) return;
        for (pugi::xml_node open = unfinished; open; open = open.parent())
            if (open == entry) {
                stopped = true;
                return;
            }
        pugi::xml_attribute name = entry.attribute("name");
        std::string text;
        if (!name || !XmlElementWalk::TryElementText(entry, text)) {
            Log::Error(std::string(where) + ": line " + std::to_string(XmlElementWalk::LineOf(xmlText, entry)) +
                       (name ? ": entry \"" + std::string(name.value()) + "\" holds elements"
                             : std::string(": an entry without \"name\"")) +
                       "; the entries after it are not read");
            stopped = true;
            good = false;
            return;
        }
        // The first entry of a key wins.
        if (table.Contains(name.value())) return;
        table.Add(name.value(), convert ? ConvertLanguageText(text) : std::move(text));
    });
    // False does not mean an empty table: entries added before the fault stay in it.
    return good;
}

std::string DataManager::ConvertLanguageText(std::string_view text) { return RightToLeftShaper::JoinLetters(text); }

// Tries the loaded language, then English, then gives back the key itself. An entry with empty
// text counts as found. The set of reported keys limits the log to one error per key until the
// next load, however often a text is asked for.
std::string DataManager::GetText(const std::string& key) const {
    if (const std::string* text = Dictionary_Languages.Find(key)) return *text;
    const std::string* english = englishFallback_.Find(key);
    if (reportedMissingTexts_.insert(key).second)
        Log::Error("language table: no text for \"" + key + "\"; " +
                   (english ? "the English text is shown" : "the key is shown"));
    return english ? *english : key;
}
