// The developer's action log of a level and its replay from a saved wave.
#include <cctype>
#include <exception>
#include <string>
#include <string_view>

#include "core/DataManager.h"
#include "core/IShopManager.h"
#include "core/IStrikeManager.h"
#include "core/Managers.h"
#include "engine/DocumentLimits.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/ILevelTowers.h"

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The result points into the caller's text and is valid only as long as that text. The cast is
// needed because isspace is undefined for negative char values, which bytes above 127 can be.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// False for a missing label, and also for one that is active itself but sits under an inactive
// parent.
bool IsShown(const Ref<Text>& label) {
    Text* text = label.Get();
    return text && text->gameObject()->activeInHierarchy();
}

void Show(const Ref<Text>& label, bool shown) {
    if (Text* text = label.Get()) text->gameObject()->SetActive(shown);
}

// The match is exact and case-sensitive, so a command spelled differently in a log is not
// replayed.
bool IsTowerCommand(std::string_view command) {
    for (std::string_view c : {"upgrade", "hellfire", "sale", "set optimal", "set nearesttower", "set nearestpath",
                               "set strong", "set weak", "set priority"})
        if (command == c) return true;
    return false;
}

// Appends one entry to the level's log while the player's action log is on and no replay runs.
void AppendGameLog(EngineLevel& level, GameLogBase entry) {
    DataManager* dm = Managers::dataManager.Get();
    // Replayed actions run through the same game code as the player's, so without the
    // isActionReplay test they could be logged a second time.
    if (!dm || !dm->UserData.GameLog || level.isActionReplay) return;
    // The step counter is the key under which BuildGameLogGroups files the entry and ReplayGameLog
    // finds it again.
    entry.C = level.GamePlayCounter;
    level.GameLogList.push_back(entry.ToJson());
}

}  // namespace

// The order within the lists is a contract with ReplayGameLogEntry: S[0] is the command, S[1] its
// text, V[0] the place and I[0] the number.
void EngineLevel::ToGameLog(const std::string& EventName, const std::string& EventStringValue) {
    GameLogBase entry;
    entry.S = {EventName, EventStringValue};
    AppendGameLog(*this, std::move(entry));
}

void EngineLevel::ToGameLog(const std::string& EventName, const std::string& EventStringValue, Vec2 EventVectorValue) {
    GameLogBase entry;
    entry.S = {EventName, EventStringValue};
    entry.V = {EventVectorValue};
    AppendGameLog(*this, std::move(entry));
}

void EngineLevel::ToGameLog(const std::string& EventName, const std::string& EventStringValue, int EventIntValue,
                            Vec2 EventVectorValue) {
    GameLogBase entry;
    entry.S = {EventName, EventStringValue};
    entry.I = {EventIntValue};
    entry.V = {EventVectorValue};
    AppendGameLog(*this, std::move(entry));
}

// Both points are kept in order; the replay of an airstrike hands on the whole V list, where the
// other commands use only V[0].
void EngineLevel::ToGameLog(const std::string& EventName, const std::string& EventStringValue, int EventIntValue,
                            Vec2 EventVectorValue1, Vec2 EventVectorValue2) {
    GameLogBase entry;
    entry.S = {EventName, EventStringValue};
    entry.I = {EventIntValue};
    entry.V = {EventVectorValue1, EventVectorValue2};
    AppendGameLog(*this, std::move(entry));
}

// A float argument selects this overload and lands in F, which ReplayGameLogEntry does not read.
void EngineLevel::ToGameLog(const std::string& EventName, const std::string& EventStringValue, float EventFloatValue,
                            Vec2 EventVectorValue) {
    GameLogBase entry;
    entry.S = {EventName, EventStringValue};
    entry.F = {EventFloatValue};
    entry.V = {EventVectorValue};
    AppendGameLog(*this, std::move(entry));
}

// Leaves S with the command alone, so on replay hasText is false and only a command that needs no
// text, such as "wave", can act on it.
void EngineLevel::ToGameLog(const std::string& EventName, int EventIntValue) {
    GameLogBase entry;
    entry.S = {EventName};
    entry.I = {EventIntValue};
    AppendGameLog(*this, std::move(entry));
}

void EngineLevel::SaveGameLog(const std::string& sLevelName, int waveNumber) {
    DataManager* dm = Managers::dataManager.Get();
    // The label has to be visible as well as the setting on, so a hidden label alone is enough to
    // keep a log from being stored.
    if (!dm || !dm->UserData.GameLog || !IsShown(hud.label_GameLog)) return;
    std::string text;
    for (const std::string& line : GameLogList)
        if (!line.empty()) text += line + "\r\n";
    const std::string key = dm->GetLevelLogName(sLevelName, waveNumber);
    // The first log stored for a wave is kept: it is the one that matches the wave's first save.
    if (!dm->CheckPrefs(key)) dm->SavePrefs(key, text);
}

void EngineLevel::LoadGameLog(const std::string& sLevelName, int waveNumber) {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm || !dm->UserData.GameLog) return;
    // Cleared before anything is read, so a missing or oversized log leaves an empty list and not
    // the entries of another wave.
    GameLogList.clear();
    const std::string text = dm->LoadPrefs(dm->GetLevelLogName(sLevelName, waveNumber), "");
    if (text.empty()) return;
    if (text.size() > DocumentLimits::MaxBytes) {
        Log::Error("level " + Quoted(sLevelName) + ": the action log of wave " + std::to_string(waveNumber) +
                   " is larger than " + std::to_string(DocumentLimits::MaxBytes) + " bytes; it is not loaded");
        return;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        // SaveGameLog ends lines with "\r\n" and the search is for '\n', so Trim also removes the
        // '\r'. For "a\r\nb" end is 2, the line "a\r" becomes "a", and "b" is left for the next
        // pass.
        std::string_view line = Trim(rest.substr(0, end));
        if (!line.empty()) GameLogList.emplace_back(line);
        // The last line may lack a line break. Without this exit npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

void EngineLevel::LoadGameLogForReplay() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm || !dm->UserData.GameLogReplay) return;
    // LoadGameLog also checks the GameLog setting, so reading a stored log takes both GameLog and
    // GameLogReplay.
    LoadGameLog(CurrentLevelName, dm->WaveNumberLoadLevel);
    if (!GameLogList.empty()) BuildGameLogGroups();
}

// Parses every line once, ahead of play, and groups the entries by their step. Within a step they
// keep the order of the log, which matters when one action builds on another.
void EngineLevel::BuildGameLogGroups() {
    Dictionary_GameLogGroupList.clear();
    int number = 0;
    for (const std::string& line : GameLogList) {
        // Counted before parsing, so bad lines are included. LoadGameLog drops blank lines, so
        // this is the position in GameLogList and may differ from the line in the stored text.
        ++number;
        std::string error;
        std::optional<GameLogBase> entry = GameLogBase::FromJson(line, error);
        if (!entry) {
            Log::Warning("level " + Quoted(CurrentLevelName) + ": action log line " + std::to_string(number) +
                         " is not a log entry (" + error + "); it is not replayed");
            continue;
        }
        Dictionary_GameLogGroupList[entry->C].push_back(std::move(*entry));
    }
}

void EngineLevel::ReplayGameLog() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm || !dm->UserData.GameLogReplay || !dm->UserData.GameReplay || Dictionary_GameLogGroupList.empty()) return;
    // Looks for exactly the current step: entries of a step at which this is not called are not
    // caught up later.
    auto group = Dictionary_GameLogGroupList.find(GamePlayCounter);
    if (group == Dictionary_GameLogGroupList.end()) return;
    // While set, it keeps AppendGameLog from recording and ReplayDueGameLog from starting a second
    // replay inside this one.
    isActionReplay = true;
    for (const GameLogBase& entry : group->second) {
        // One failing action must not leave the replay flag set (nothing would be logged again).
        try {
            ReplayGameLogEntry(entry);
        } catch (const std::exception& error) {
            // S.front() is valid here because ReplayGameLogEntry returns on an empty S before it
            // does anything that could throw.
            Log::Error("level " + Quoted(CurrentLevelName) + ": the replay of \"" + entry.S.front() + "\" at step " +
                       std::to_string(entry.C) + " failed: " + error.what());
        }
    }
    isActionReplay = false;
}

// Replays a step at most once, however often it is called while GamePlayCounter stands still.
void EngineLevel::ReplayDueGameLog() {
    if (isActionReplay || replayedCounter_ == GamePlayCounter) return;
    if (!Managers::isGameWork_cached || isFirstWave || isLevelEnd || isGameOver || status_ != ManagerStatus::Started) return;
    // Marked only after the checks above, so a step that was held back, for instance because the
    // game was not running, stays due. Marked before the replay, so a failed action is not tried
    // again.
    replayedCounter_ = GamePlayCounter;
    ReplayGameLog();
}

// Has no end of its own; waking up without a new step is harmless because ReplayDueGameLog
// compares the counters.
Routine EngineLevel::ReplayBetweenFixedSteps() {
    // A recorded action happened in a frame, after the fixed steps that stamped it: what it
    // creates starts before the next step and takes that step, as it did in the play.
    while (true) {
        co_await Wait::FixedStep();
        ReplayDueGameLog();
    }
}

// Turns a log entry back into a call to the manager in charge. An entry that lacks a needed part,
// or whose command is unknown, is skipped without a message.
void EngineLevel::ReplayGameLogEntry(const GameLogBase& entry) {
    if (entry.S.empty()) return;
    const std::string& command = entry.S[0];
    const bool hasText = entry.S.size() > 1;
    const bool hasPoint = !entry.V.empty();
    // Each manager replays its own actions; one the scene does not have replays nothing.
    IShopManager* shop = Managers::engineShop.Get();
    IStrikeManager* strikes = Managers::engineStrike.Get();
    ILevelTowers* towers = Managers::levelTowers.Get();
    if (command == "wave") {
        ButtonClick_WAVE();
    } else if (command == "buy weapons") {
        if (hasText && shop) shop->ReplayBuyWeapons(entry.S[1]);
    } else if (command == "buy coins") {
        if (hasText && shop) shop->ReplayBuyCoins(entry.S[1]);
    } else if (command == "build") {
        if (hasText && hasPoint && towers) towers->ReplayBuild(entry.S[1], entry.V[0]);
    } else if (command == "airstrike") {
        if (hasText && hasPoint && strikes) strikes->ReplayAirStrike(entry.S[1], entry.V);
    } else if (IsTowerCommand(command)) {
        bool needsSlot = command == "set priority";
        if (hasText && hasPoint && (!needsSlot || !entry.I.empty()) && towers)
            towers->ReplayTowerCommand(command, entry.S[1], entry.V[0], needsSlot ? entry.I[0] : 0);
    }
}

bool EngineLevel::IsReplayPointMatch(Vec2 a, Vec2 b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    // Compares squared distances, which saves the root; the limit corresponds to about 0.00001
    // units. A gap of 0.000005 gives 2.5e-11 and matches, a gap of 0.00002 gives 4e-10 and does
    // not.
    return dx * dx + dy * dy < 9.9999994e-11f;
}

// Works only with GameLogReplay on. Switching the log off also hides the label that SaveGameLog
// checks.
void EngineLevel::ButtonClick_GameLog() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm || !dm->UserData.GameLogReplay) return;
    dm->UserData.GameLog = !dm->UserData.GameLog;
    Show(hud.label_GameLog, dm->UserData.GameLog);
}

void EngineLevel::ButtonClick_GameReplay() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm || !dm->UserData.GameLogReplay) return;
    // ReplayGameLog reads this flag at each step, so the switch takes effect at the next one
    // without reloading the log.
    dm->UserData.GameReplay = !dm->UserData.GameReplay;
    Show(hud.label_GameReplay, dm->UserData.GameReplay);
}

namespace {

// The ready-made assets of the level with the store keys they go under.
template <class Action>
void ForEachFactoryAsset(Action action) {
    DataLevel* data = Managers::dataLevel.Get();
    if (!data) return;
    // The ending keeps the two kinds apart: an asset named "x" goes under "x.xml" as a save and
    // under "x.txt" as a log. The pairs hold pointers, so the lists are not copied.
    for (const auto& [list, ending] : {std::pair{&data->FactorySaveList, ".xml"}, std::pair{&data->FactoryReplayList, ".txt"}})
        for (const std::string& asset : *list)
            if (!asset.empty()) action(asset, DataManager::AssetName(asset) + ending);
}

}  // namespace

void EngineLevel::ButtonClick_RestoreSaveReplay() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    ForEachFactoryAsset([dm](const std::string& asset, const std::string& key) {
        // An existing key is left as it is, so the player's own progress is not overwritten; to
        // get the ready-made version back, the key must be deleted first.
        if (dm->CheckPrefs(key)) return;
        std::optional<std::string> text = Resources::LoadText(asset);
        if (!text) {
            Log::Error("ready-made save or log " + Quoted(asset) + " cannot be read; " + Quoted(key) + " is not written");
            // Leaves only this asset's call; the remaining ones are still restored.
            return;
        }
        dm->SavePrefs(key, *text);
    });
    UpdateUIButtonGameLoad();
}

// Goes by key and not by content: whatever is stored under a ready-made asset's key is removed,
// including a save the player made there, while other keys stay.
void EngineLevel::ButtonClick_DeleteSaveReplay() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    ForEachFactoryAsset([dm](const std::string&, const std::string& key) {
        if (dm->CheckPrefs(key)) dm->DeletePrefs(key);
    });
    UpdateUIButtonGameLoad();
}
