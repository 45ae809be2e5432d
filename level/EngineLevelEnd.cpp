// The end of a level: the victory with its score, award, records, achievements, leaderboards and
// the next level opened; the defeat; the restart and the exit.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/Application.h"
#include "engine/Culture.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/DataLevel.h"
#include "level/DisplayControls.h"
#include "level/EngineLevel.h"
#include "level/LevelReport.h"
#include "level/UiImageFade.h"

using namespace DisplayControls;

namespace {

constexpr const char* kDifficulties[4] = {"easy", "medium", "hard", "nightmare"};
constexpr const char* kKillProgressAchievement = "200000_EnemiesDefeated";

// A record entry read as a decimal integer; a missing or broken entry reads as `fallback`, logged.
int RecordInt(const SerializableDictionary<std::string, std::string>& record, const char* key, const std::string& where,
              int fallback = 0) {
    // An absent entry is logged as a warning and an unreadable one as an error, so the log tells a
    // gap in the record from damaged text. Both give the fallback and neither changes the record.
    const std::string* text = record.Find(key);
    if (!text) {
        Log::Warning(where + " has no \"" + key + "\"; " + std::to_string(fallback) + " is taken");
        return fallback;
    }
    int value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be consumed: "12a" parses 12 but stops early, so it counts as broken.
    // Empty text, a leading space or plus sign, and a number too large for an int are refused as
    // well.
    if (error != std::errc() || end != text->data() + text->size()) {
        Log::Error(where + ": \"" + key + "\" is \"" + *text + "\", no whole number; " + std::to_string(fallback) +
                   " is taken");
        return fallback;
    }
    return value;
}

// An achievement's id while it is still locked; empty when unlocked, or when the tables do not
// know it (its name then joins `missing`).
std::string LockedAchievementId(const DataManager& dm, const std::string& name, std::vector<std::string>& missing) {
    // The id and the open state live in separate tables. A name that has an id but no open entry
    // counts as locked, so it can still be unlocked.
    const std::string* id = dm.Dictionary_Achivements.Find(name);
    if (!id) {
        missing.push_back(name);
        return "";
    }
    const bool* open = dm.Dictionary_isAchivementsOpen.Find(name);
    return open && *open ? "" : *id;
}

// An empty result tells the caller to submit nothing; LevelEnd tests for it before each score it
// sends.
std::string LeaderboardId(const DataManager& dm, const std::string& name) {
    const std::string* id = dm.Dictionary_LeaderBoard.Find(name);
    if (!id) {
        Log::Warning("leaderboard \"" + name + "\" is not in the leaderboard table; no score submitted");
        return "";
    }
    return *id;
}

// Fades the scene to black and loads the named scene, on the level engine.
void FadeToScene(EngineLevel& level, const std::string& scene) {
    // Stays null when the hud has no black image. The routine is started all the same, because the
    // scene change must not depend on the image.
    IFadeImage* fade = nullptr;
    if (UiImage* image = level.hud.ImageBlackBackground.Get()) {
        fade = image->GetComponent<UiImageFade>();
        if (!fade) fade = image->gameObject()->AddComponent<UiImageFade>();
        image->gameObject()->SetActive(true);
    }
    // A missing scene is only logged here; the fade is started either way.
    if (!SceneManager::Exists(scene)) Log::Error("level \"" + level.CurrentLevelName + "\": there is no scene \"" + scene + "\" to go to");
    level.StartRoutine(DataManager::FadeTransitionScene(fade, 1, scene));
}

}  // namespace

// Adds a health bonus and a time bonus to the points earned in play. With M for MAX_COEFF_SCORES,
// full health 20, 5 spent and half the maximum time used, health gives 15M + M and time gives
// 1.5M, so 17.5M is added. The result is at least 1.
int EngineLevel::ScoreWithEndBonus(int scores, int healthFull, int healthSpent, float gamePlayTime,
                                   float gamePlayTimeMax) {
    // The max keeps one share of the health bonus even when as much health was spent as the level
    // started with, or more.
    scores += EngineDefine::MAX_COEFF_SCORES * std::max(1, healthFull - healthSpent) + EngineDefine::MAX_COEFF_SCORES;
    // Written as a negated test so that zero, a negative value and NaN all become 1000; the
    // division below needs a positive maximum.
    if (!(gamePlayTimeMax > 0)) gamePlayTimeMax = 1000;
    // Capping the time keeps the factor below from falling under 1: an instant win earns twice the
    // coefficient, and a win at or past the maximum earns it once.
    float t = gamePlayTime > gamePlayTimeMax ? gamePlayTimeMax : gamePlayTime;
    scores += static_cast<int>(static_cast<float>(EngineDefine::MAX_COEFF_SCORES) * (2.f - t / gamePlayTimeMax));
    return scores <= 1 ? 1 : scores;
}

// The kill counts that have an achievement, built on first use and shared afterwards. LevelEnd
// turns each into a name such as "2500_EnemiesDefeated", so a count added here needs a matching
// row in the achievement table.
const std::vector<int>& EngineLevel::KillCountAchievements() {
    static const std::vector<int> counts = [] {
        std::vector<int> c{100, 500, 1000, 2500, 5000, 7500, 10000};
        for (int n = 15000; n <= 100000; n += 5000) c.push_back(n);
        return c;
    }();
    return counts;
}

// Progress towards 200000 kills in whole percent, or -1 when there is nothing to report. Rounding
// up makes a single kill show as 1, 2001 kills give 1.0005 and so 2, and anything from 200000 on
// stays at 100.
int EngineLevel::KillProgressPercent(int kills) {
    float p = static_cast<float>(kills) / 2000.f;
    if (!(p > FLT_EPSILON)) return -1;
    return static_cast<int>(std::ceil(std::min(p, 100.f)));
}

// The award is a one-digit text in which a higher digit is better, which lets LevelEnd compare
// awards as strings. A boss still counted gives "1" whatever the health; otherwise "3" needs a run
// with no health spent.
std::string EngineLevel::AwardOfRun() const {
    if (CountBoss != 0) return "1";
    return HealthSpent == 0 ? "3" : "2";
}

// This is the time LevelEnd writes into the level record. The time bonus in the score is computed
// from GamePlayTime instead, so the two need not agree.
float EngineLevel::GetElapsedGameTime() const {
    return static_cast<float>(Time::timeSinceLevelLoad()) - ElapsedTimeLevel + ElapsedTimeLevelLoaded;
}

// Order matters here: the final score comes first, then achievements, the record and its
// leaderboards, then the next level, and the saves last so that they include all of it. The bonus
// is added into the running score itself, so this must run once per level.
void EngineLevel::LevelEnd() {
    DataLevel* data = Managers::dataLevel.Get();
    DataManager* dm = Managers::dataManager.Get();
    scores = ScoreWithEndBonus(scores, data ? data->HealthFull() : 20, HealthSpent, GamePlayTime,
                               data ? data->GamePlayTimeMax : 1000.f);
    // Reset and marked done before the data manager is checked, so the end of the level is on
    // record even when nothing can be stored.
    levelEndRecord = {};
    levelEndRecord.done = true;
    Log::Info("level \"" + CurrentLevelName + "\" won with " + std::to_string(scores) + " points");
    if (!dm) {
        Log::Error("level \"" + CurrentLevelName + "\" won without a data manager: nothing is recorded");
        return;
    }
    // A boss still alive would make the run a blood one; a victory has none, but the rule holds.
    const bool flawless = HealthSpent == 0 && CountBoss == 0;
    const std::string recordName = CurrentLevelName + " " + SelectedDifficulty;
    const std::string where = "record of \"" + CurrentLevelName + "\" (" + SelectedDifficulty + ")";

    // Either pointer may stay null. That skips the record, award and leaderboards, while
    // achievements, the next level and the saves still go ahead.
    LevelData* levelData = dm->Dictionary_LevelData.Find(CurrentLevelName);
    DifficultyData* difficulty = levelData ? levelData->Dictionary_DifficultyData.Find(SelectedDifficulty) : nullptr;
    if (!levelData) Log::Warning("level \"" + CurrentLevelName + "\" is not in the level progress; its record is skipped");
    else if (!difficulty) Log::Warning(where + " is missing from the level progress; it is skipped");

    // The mark goes from 0 to 1 and is not taken back by a later run that loses health. A missing
    // entry reads as 0 and so is filled in too.
    if (difficulty && flawless && RecordInt(difficulty->Dictionary_Data, "achivements", where) == 0)
        difficulty->Dictionary_Data["achivements"] = "1";

    std::vector<std::string> missing;
    if (flawless)
        if (std::string id = LockedAchievementId(*dm, recordName, missing); !id.empty()) dm->DM_UnlockAchivements(id);

    // The total over all play, raised in EnemyRemove for each destroyed enemy, not the kills of
    // this level.
    const int kills = dm->UserData.NUNMER_OF_KILLED_ENEMY;
    if (int percent = KillProgressPercent(kills); percent >= 0)
        if (std::string id = LockedAchievementId(*dm, kKillProgressAchievement, missing); !id.empty())
            dm->DM_UnlockAchivements(id, static_cast<float>(percent));
    // Every count reached is tried again at each victory, not just the newest. With 1200 kills,
    // 100, 500 and 1000 are looked up and those still locked are unlocked, so one missed earlier
    // is caught up here.
    for (int count : KillCountAchievements())
        if (kills >= count)
            if (std::string id = LockedAchievementId(*dm, std::to_string(count) + "_EnemiesDefeated", missing);
                !id.empty())
                dm->DM_UnlockAchivements(id);
    // Unknown names are gathered first, so a table with many gaps gives one warning instead of one
    // for each achievement.
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) names += (names.empty() ? "\"" : ", \"") + name + "\"";
        Log::Warning("level \"" + CurrentLevelName + "\" won: achievements not in the achievement table, skipped: " +
                     names);
    }

    // Called before victoryUserProperties is filled below; FinishVictoryStatistics closes the step
    // after the saves. New properties belong between the two calls.
    StartVictoryStatistics();
    const int levelNumber = dm->GetLevelNumber(dm->UserData.CurrentLevelName);

    if (difficulty) {
        auto& record = difficulty->Dictionary_Data;
        const int storedScore = RecordInt(record, "score", where);
        // Kept before the record is overwritten, since the old best can't be read back afterwards.
        levelEndRecord.storedScoreBefore = storedScore;
        // An equal score counts as a new record, and a flawless run is recorded whatever its
        // score. Any other run leaves the stored record as it was.
        levelEndRecord.recorded = scores >= storedScore || flawless;
        if (levelEndRecord.recorded) {
            dm->ModifyUserDataLevels = true;
            const float elapsed = GetElapsedGameTime();
            if (scores >= storedScore) {
                record["score"] = std::to_string(scores);
                record["health"] = std::to_string(GetHealth());
                record["time"] = ToStringInvariant(elapsed);
            } else {
                // A flawless run below the best score keeps the best score; it still brings its
                // better health and time.
                int storedHealth = RecordInt(record, "health", where);
                // A stored health of 18 against 20 now becomes 20; a better stored value stays.
                record["health"] = std::to_string(std::max(storedHealth, GetHealth()));
                float storedTime = 0;
                const std::string* timeText = record.Find("time");
                // A time that is absent, unreadable or not above 0 counts as no time. Without this
                // a stored 0 would beat each real run and could not be replaced.
                bool hasTime = timeText && DataManager::TryParsePlainNumber(*timeText, storedTime) && storedTime > 0;
                if (!hasTime || elapsed < storedTime) record["time"] = ToStringInvariant(elapsed);
            }
            // The properties are read back from the record, not taken from this run. After a
            // flawless run below the best score they therefore report the best score that was
            // kept.
            victoryUserProperties[LevelPropertyName("Score - Level ", levelNumber)] = RecordInt(record, "score", where);
            victoryUserProperties[LevelPropertyName("Health - Level ", levelNumber)] = RecordInt(record, "health", where);
            float writtenTime = 0;
            DataManager::TryParsePlainNumber(record["time"], writtenTime);
            victoryUserProperties[LevelPropertyName("Time - Level ", levelNumber)] = writtenTime;
            victoryUserProperties[LevelPropertyName("Achivement - Level ", levelNumber)] = record["achivements"];

            if (std::string id = LeaderboardId(*dm, recordName); !id.empty()) dm->DM_SubmitScore(id, scores);
            // Summed in 64 bits and cut to the int range afterwards, so many large scores can't
            // wrap to a negative total. The record was updated above, so this run's result is
            // already part of the sum.
            long long all = 0;
            for (auto& [levelKey, level] : dm->Dictionary_LevelData)
                for (const char* name : kDifficulties)
                    if (DifficultyData* d = level.Dictionary_DifficultyData.Find(name))
                        if (d->Dictionary_Data.Find("score"))
                            all += RecordInt(d->Dictionary_Data, "score", "record of \"" + levelKey + "\" (" + name + ")");
            int allScores = static_cast<int>(std::min<long long>(all, INT32_MAX));
            if (std::string id = LeaderboardId(*dm, "All"); !id.empty()) dm->DM_SubmitScore(id, allScores);
            victoryUserProperties["Scores - All Levels"] = allScores;

            // An award never falls: a gold run followed by a better silver one keeps the gold.
            std::string award = AwardOfRun();
            // Only a single character above this run's award and no higher than "3" is kept: a
            // stored "3" beats a new "2", while a stored "10" or "9" is ignored and replaced.
            if (const std::string* stored = record.Find("award"); stored && stored->size() == 1 && *stored > award &&
                                                                  *stored <= "3")
                award = *stored;
            record["award"] = award;
            victoryUserProperties[LevelPropertyName("Award - Level ", levelNumber)] = AwardWord(award);
            difficulty->isDisplay = true;
            levelEndRecord.award = award;
        }
    }

    // The flag is raised on the level just won, so the following entry in the dictionary is the
    // one opened. The dictionary's order is thus the order of play. After the last level, or when
    // the name isn't found, nextLevel stays as the reset left it.
    bool found = false;
    for (auto& [levelKey, level] : dm->Dictionary_LevelData) {
        if (found) {
            // Status is optional, and one without a value differs from the open text too, so such
            // a level is opened as well.
            if (level.Status != std::optional<std::string>(DataManagerDefine::STR_OPEN)) {
                level.Status = DataManagerDefine::STR_OPEN;
                // The opened level must reach storage even when this run changed no record.
                dm->ModifyUserDataLevels = true;
            }
            levelEndRecord.nextLevel = levelKey;
            break;
        }
        found = levelKey == CurrentLevelName;
    }

    SetLabel(hud.label_Info_Wave, FormatCurrent("{0} {1:### ### ### ###}", GetLangText("HIGH_SCORE"), scores));
    // Saved after the next level is opened, so that the record and the unlock reach storage
    // together.
    dm->SaveUserData(true);
    dm->SaveUserDataLevels(true);
    FinishVictoryStatistics();
}

void EngineLevel::GameOver() {
    isGameOver = true;
    Managers::isGameWork();
    // The start routine may still be running when the level is lost; it is stopped so that it does
    // nothing further.
    if (_StartEngine.IsRunning()) StopRoutine(_StartEngine);
    for (GameObject* music : GameObject::FindGameObjectsWithTag("AudioSourceMusic"))
        if (AudioSource* source = music->GetComponent<AudioSource>()) source->Stop();
    // The options panel is opened through its own button handler, and only when it isn't already
    // open.
    if (!isOptions) ButtonClick_OPTIONS();
    // A lost level takes no more wave calls.
    SetButtonWave(false);
    isButtonWaveFlicker = false;
    // The saved copy is cleared with the live flag, so copying it back later can't start the
    // flicker again.
    save_isButtonWaveFlicker = false;
    // The offer to load a wave appears only when the load button can be pressed.
    if (Button* load = hud.Button_LoadGame.Get(); load && load->interactable()) SetActive(hud.PanelGameLoadWave, true);
    // The button is both disabled and hidden, because a lost level can be restarted or left but
    // not resumed.
    if (Button* resume = hud.Button_ResumeGame.Get()) {
        resume->SetInteractable(false);
        resume->gameObject()->SetActive(false);
    }
    Log::Info("level \"" + CurrentLevelName + "\" lost at wave " + std::to_string(CurrentWave));
    GameOverStatistics();
    // A headless run has no player to restart or leave: it ends a moment after the level does,
    // unless its input script leaves first.
    if (Application::isHeadless()) StartRoutine(QuitHeadlessRun());
}

// A filled nextScene means the level is already being left, by this method or by LeaveLevel, so a
// second press does nothing. The active scene's own name is used as the target, which loads the
// same level again.
void EngineLevel::ButtonClick_RestartLevel() {
    if (!levelEndRecord.nextScene.empty()) return;
    isPause = true;
    Managers::isGameWork();
    // Cleared so that the reloaded scene begins the level afresh and doesn't continue from a saved
    // wave.
    if (DataManager* dm = Managers::dataManager.Get()) dm->isContinueLoadLevel = false;
    // A lost level has already sent its statistics in GameOver, so the restart is reported only
    // when play was cut short.
    if (!isGameOver) RestartStatistics();
    levelEndRecord.nextScene = SceneManager::ActiveSceneName();
    LevelReport::Current().Last()["nextScene"] = levelEndRecord.nextScene;
    FadeToScene(*this, levelEndRecord.nextScene);
}

// Leaves without the quit statistics; the variant below adds them. Otherwise both take the same
// path.
void EngineLevel::ButtonClick_ExitGame() {
    LeaveLevel(false);
}

void EngineLevel::ButtonClick_ExitGame_UI() {
    LeaveLevel(true);
}

void EngineLevel::LeaveLevel(bool isQuit) {
    // One way out: a second press (or the victory wait ending meanwhile) changes nothing.
    if (!levelEndRecord.nextScene.empty()) return;
    // With no data manager the music fade and the user data saves are skipped, but the settings
    // are still stored and the scene still changes.
    DataManager* dm = Managers::dataManager.Get();
    SettingsStore& store = SettingsStore::Current();
    if (dm) dm->FadeOutMusic();
    isPause = true;
    Managers::isGameWork();
    if (dm) dm->SaveAdsData();
    store.Save();
    if (dm) dm->SaveUserData(false);
    // Written whichever scene comes next, so the setting is in place before RateScene can load.
    store.SetString(EngineDefine::RATE_NEXT_SCENE, "LevelScene");
    store.Save();
    // The store is saved once more here so that anything QuitStatistics puts into it is written
    // before the scene goes.
    if (isQuit) {
        QuitStatistics();
        store.Save();
    }
    // RateScene needs both a finished level and no rating key in the store. Only the key's
    // presence counts, not its value; leaving in mid-level goes to LevelScene.
    levelEndRecord.nextScene = !store.HasKey(EngineDefine::IS_RATE_GAME) && isLevelEnd ? "RateScene" : "LevelScene";
    LevelReport::Current().Last()["nextScene"] = levelEndRecord.nextScene;
    FadeToScene(*this, levelEndRecord.nextScene);
}
