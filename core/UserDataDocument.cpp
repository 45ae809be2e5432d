/*
 * Converts the player's settings to key and text pairs and back. Both directions walk the single
 * list in Fields: ToEntries writes each field through ToText, and Apply finds the field for each
 * key and reads it through FromText. The overloads are chosen by the field's type, so a new
 * setting of a type already handled needs only a line in Fields.
 */
#include "core/UserDataDocument.h"

#include "engine/Culture.h"
#include "engine/Format.h"
#include "engine/Log.h"

namespace {

// Self is deduced as const when writing and non-const when reading, so one list serves both. The
// keys are the stored names: changing one makes Apply pass over the value saved under the old key.
template <class Self, class Visit>
void Fields(Self& d, Visit&& visit) {
    visit("SelectedDifficulty", d.SelectedDifficulty);
    visit("CurrentLevelName", d.CurrentLevelName);
    visit("Coins", d.Coins);
    // The stored key differs from the member's name; both must stay paired as they are for saved
    // counts to be found.
    visit("nofke", d.NUNMER_OF_KILLED_ENEMY);
    visit("MusicVolume", d.MusicVolume);
    visit("SoundVolume", d.SoundVolume);
    visit("GameSpeed", d.GameSpeed);
    visit("AutoHidePanels", d.AutoHidePanels);
    visit("DisplayTime", d.DisplayTime);
    visit("DisplayFPS", d.DisplayFPS);
    visit("DamageLog", d.DamageLog);
    visit("GameLog", d.GameLog);
    visit("GameReplay", d.GameReplay);
    visit("GameLogReplay", d.GameLogReplay);
    visit("GamesService", d.GamesService);
    visit("EnableCanvasAnimate", d.EnableCanvasAnimate);
    visit("EnableExplosion", d.EnableExplosion);
    visit("EnableSmoke", d.EnableSmoke);
    visit("EnableLeaves", d.EnableLeaves);
    visit("EnableWater", d.EnableWater);
    visit("Enable60FPS", d.Enable60FPS);
    visit("MaxScale", d.MaxScale);
    visit("TreesAlpha", d.TreesAlpha);
    visit("NearestPath", d.NearestPath);
    visit("FontShadow", d.FontShadow);
    visit("EnableShake", d.EnableShake);
}

// Being no template, this overload wins for strings, which are stored unchanged.
std::string ToText(const std::string& value) {
    return value;
}
// Floats, integers and flags ("True", "False") in the invariant form.
template <class T>
std::string ToText(T value) {
    return ToStringInvariant(value);
}

// A string field takes any text, the empty one included, so it never causes a warning.
bool FromText(const std::string& text, std::string& value) {
    value = text;
    return true;
}
bool FromText(const std::string& text, int& value) {
    return TryParseIntInvariant(text, value);
}
bool FromText(const std::string& text, float& value) {
    // "1,5" is refused rather than read as 15: a volume of 15 is worse than the previous volume.
    return TryParseFloatInvariant(text, value, NumberStyles::Float);
}
bool FromText(const std::string& text, bool& value) {
    return TryParseBoolInvariant(text, value);
}

}  // namespace

UserDataDocument::Entries UserDataDocument::ToEntries(const UserDataList& data) {
    Entries entries;
    Fields(data, [&](const char* key, const auto& field) { entries.Add(key, ToText(field)); });
    return entries;
}

// Changes only the fields that have an entry: a missing key leaves its field as the caller set it,
// and an unknown key matches no field and is passed over without a warning.
void UserDataDocument::Apply(const Entries& entries, UserDataList& data) {
    for (const auto& [key, text] : entries) {
        Fields(data, [&](const char* name, auto& field) {
            if (key != name) return;
            if (!FromText(text, field))
                Log::Warning("player document: \"" + key + "\" holds \"" + text + "\", which does not read; kept " +
                             ToText(field));
        });
    }
}
