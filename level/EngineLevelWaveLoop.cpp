/*
 * Runs a level's waves from the first button press to the exit after victory, and keeps the wave,
 * clock and frame rate labels current. WaveLoop is the coroutine at the centre: it waits for the
 * field to clear or for the player, announces and starts a wave, then waits until its roads are
 * done. Other code steers it through shared state: ButtonClick_WAVE sets isStartNextWave, while
 * StartWaveBegin and StartWaveEnd move countOfRunningWaves. SendWaveStart counts and reports each
 * start.
 */
#include <cmath>
#include <string>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/DateTime.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/LevelWaits.h"
#include "level/PathLevel.h"
#include "level/WaveGenerator.h"
#include "services/Services.h"

namespace {

// Indexed by seconds left minus one: 3 seconds picks index 2. WaveLoop checks for 1 to 5 before
// indexing, so the length and that check belong together.
const char* const kCountdownKeys[] = {"NEXT_WAVE_IN_1_SECOND", "NEXT_WAVE_IN_2_SECOND", "NEXT_WAVE_IN_3_SECOND",
                                      "NEXT_WAVE_IN_4_SECOND", "NEXT_WAVE_IN_5_SECOND"};
// Indexed by the look-ahead minus one: an air wave directly after the current one uses index 0,
// and one two waves ahead uses index 1, "AIR_RAID_IN_1_WAVE". The five entries match the five
// waves WaveLoop looks ahead.
const char* const kAirRaidKeys[] = {"AIR_RAID_IN_NEXT_WAVE", "AIR_RAID_IN_1_WAVE", "AIR_RAID_IN_2_WAVE",
                                    "AIR_RAID_IN_3_WAVE", "AIR_RAID_IN_4_WAVE"};

void SetButton(const Ref<Button>& ref, bool interactable, const std::string& sprite) {
    Button* button = ref.Get();
    if (!button) return;
    if (UiImage* image = button->GetComponent<UiImage>()) image->overrideSprite = sprite;
    button->SetInteractable(interactable);
}

}  // namespace

void EngineLevel::StartEngine() {
    _StartEngine = StartRoutine(WaveLoop());
}

// Each call needs a matching StartWaveEnd. WaveLoop stays on the current wave until the count is
// back to 0.
void EngineLevel::StartWaveBegin() {
    countOfRunningWaves += 1;
}

void EngineLevel::StartWaveEnd() {
    countOfRunningWaves -= 1;
}

Routine EngineLevel::WaveLoop() {
    // Stays false until a wave has finished with another still to come, so the save request made
    // before the first wave passes false.
    bool AutoGameSave = false;
    SetLabel(hud.label_Info_Air, "");
    // The wait at the top ends when the field is clear or when the player calls the next wave, so
    // a wave can start while enemies are still alive.
    while (true) {
        while (LifeUnitEnemyCount != 0 && !isStartNextWave) co_await WaitWorkingFixedStep();
        // Read once here, before the pauses below, so the later save decision reflects how the
        // wait ended.
        int enemiesLeft = LifeUnitEnemyCount;
        CurrentWave = NextWave;

        // With 10 waves, NextWave becomes 11 when wave 10 starts, so the pass after it ends here
        // once no enemies are left.
        if (CurrentWave > AllWaves) {
            isLevelEnd = true;
            LevelEnd();
            float wait = PlayVictoryMusic();
            while (true) {
                co_await Wait::Frame();
                if (!Managers::isGameWork_cached) continue;
                // Unscaled time keeps the wait independent of game speed, and frames in which the
                // game is not working do not count towards it.
                wait -= Time::unscaledDeltaTime();
                if (wait <= 0) break;
            }
            ButtonClick_ExitGame();
            co_return;
        }

        // Skipped when the player called the wave early with enemies still on the field.
        if (enemiesLeft == 0) AutoSave(AutoGameSave);
        UpdateUI_Wave();
        if (DataLevel* data = Managers::dataLevel.Get())
            for (auto& [roadName, generator] : _DictionaryWaveGeneratorList)
                if (WaveGenerator* g = generator.Get(); g && g->CheckExistWave(CurrentWave))
                    if (const Ref<PathLevel>* road = data->DictionaryPathLevel.Find(roadName)) DrawCursor(road->Get());

        // The first wave has no countdown and waits for the player however long that takes.
        if (CurrentWave == 1) {
            SetLabelInfo_Wave(GetLangText("PRESS_BUTTON_NEXT_WAVE"));
            while (!isStartNextWave) co_await WaitWorkingFixedStep();
            isStartNextWave = false;
            AutoSave(true);
        } else {
            while (secondsRemainingToStartWave > 0 && !isStartNextWave) {
                // Values above 5 count down silently, as there are texts for the last five seconds
                // only.
                if (secondsRemainingToStartWave >= 1 && secondsRemainingToStartWave <= 5)
                    SetLabelInfo_Wave(GetLangText(kCountdownKeys[secondsRemainingToStartWave - 1]));
                // The flag is tested between these waits, so a button press during the countdown
                // takes effect at the end of the current second.
                co_await WaitWorkingSeconds(1);
                secondsRemainingToStartWave -= 1;
            }
            // Restored after an early start too, so the following wave gets a full countdown.
            secondsRemainingToStartWave = SecondsRemainingToStartWaveDefault;
        }
        // Consumes the press that started this wave; left set, it would also skip the wait for the
        // next one.
        isStartNextWave = false;

        WaveStartHistory.push_back({CurrentWave, Time::fixedStepCount()});
        EventBus::Current().Broadcast(GameEventDefine::LEVEL_START_WAVE, CurrentWave);
        SetLabelInfo_Wave("");
        for (GameObject* cursor : GameObject::FindGameObjectsWithTag("CursorPath")) GameObject::Destroy(cursor);
        SetButtonWave(false);

        if (CurrentWave != 1) PlayVoiceNextWave();
        SendWaveStart();

        // Stops at the nearest wave with an air path on one or more roads, so a single warning is
        // shown, for 10 seconds.
        for (int k = 1; k <= 5; ++k) {
            bool air = false;
            for (auto& [roadName, generator] : _DictionaryWaveGeneratorList)
                if (WaveGenerator* g = generator.Get(); g && g->CheckExistWave(CurrentWave + k, PATH_TYPE::AIR)) air = true;
            if (air) {
                SetLabelInfo_Air(GetLangText(kAirRaidKeys[k - 1]), 10);
                break;
            }
        }

        NextWave += 1;
        // The wave's first enemy; a wave that creates none is over once its roads are done.
        while (LifeUnitEnemyCount == 0 && countOfRunningWaves != 0) co_await WaitWorkingFixedStep();
        while (countOfRunningWaves != 0) co_await WaitWorkingFixedStep();
        // After the last wave has started, NextWave exceeds AllWaves and the button stays
        // disabled, leaving the loop to wait for the field to clear.
        if (AllWaves >= NextWave) {
            SetButtonWave(true);
            AutoGameSave = true;
        }
    }
}

void EngineLevel::ButtonClick_WAVE() {
    Button* button = hud.buttonWave.Get();
    // The HUD button's own state decides when it exists; otherwise the flag kept by SetButtonWave
    // does, so the same rule holds without a HUD.
    if (button ? !button->interactable() : !waveButtonEnabled_) return;
    if (CurrentWave != 1) PlayVoiceNextWave();
    if (Managers::dataManager && Managers::dataManager->UserData.GameLog && status_ == ManagerStatus::Started)
        ToGameLog("wave", "");
    isButtonWaveFlicker = false;
    save_isButtonWaveFlicker = false;
    // Makes further clicks return early until WaveLoop enables the button again.
    SetButtonWave(false);
    isStartNextWave = true;
    // Copied and cleared before the replay, so isFirstWave already reads false while the replayed
    // entries run.
    const bool first = isFirstWave;
    isFirstWave = false;
    // The entries stamped before the first step of play are due at once.
    if (first) ReplayDueGameLog();
}

void EngineLevel::SetButtonWave(bool isActive) {
    waveButtonEnabled_ = isActive;
    // The sprite names run opposite to the state: an enabled button gets the OFF sprite, a
    // disabled one the ON sprite.
    const std::string& sprite = isActive ? BUTTON_SPRITE_WAVE_OFF : BUTTON_SPRITE_WAVE_ON;
    SetButton(hud.buttonWave, isActive, sprite);
    SetButton(hud.buttonWave2, isActive, sprite);
}

void EngineLevel::UpdateButtonWaveFlicker() {
    if (!isButtonWaveFlicker) return;
    if (ButtonWaveAnimationTimeLeft > 0) ButtonWaveAnimationTimeLeft -= Time::deltaTime();
    if (ButtonWaveAnimationTimeLeft >= 0) return;
    ButtonWaveAnimationTimeLeft = ButtonWaveAnimationTime;
    // The index alternates between 0 and 1, showing the ON sprite on 0 and the OFF sprite on 1,
    // with both buttons changed together.
    const std::string& sprite = ButtonWaveAnimationFrameIndex == 0 ? BUTTON_SPRITE_WAVE_ON : BUTTON_SPRITE_WAVE_OFF;
    for (const Ref<Button>* ref : {&hud.buttonWave, &hud.buttonWave2})
        if (Button* b = ref->Get())
            if (UiImage* image = b->GetComponent<UiImage>()) image->overrideSprite = sprite;
    ButtonWaveAnimationFrameIndex += 1;
    if (ButtonWaveAnimationFrameIndex >= 2) ButtonWaveAnimationFrameIndex = 0;
}

void EngineLevel::UpdateUI_Wave() {
    // Past the last wave the label keeps its final text instead of showing something like 11 / 10.
    if (CurrentWave > AllWaves) return;
    std::string wave = GetLangText("WAVE");
    std::string current = std::to_string(CurrentWave);
    std::string all = std::to_string(AllWaves);
    bool rightToLeft = Managers::dataManager && Managers::dataManager->isConvertLanguageText;
    // Wave 3 of 10 reads "WAVE 3 / 10", or "10 / 3 WAVE" with the parts in reverse order for
    // converted languages.
    SetLabel(hud.label_Wave, rightToLeft ? all + " / " + current + " " + wave : wave + " " + current + " / " + all);
}

void EngineLevel::SetLabelInfo_Wave(const std::string& str) {
    SetLabel(hud.label_Info_Wave, str);
}

void EngineLevel::SetLabelInfo_Air(const std::string& str, float sec) {
    SetLabel(hud.label_Info_Air, str);
    // A time of 0 leaves the text in place until something else changes it.
    if (sec != 0) StartRoutine(ClearLabelInfo(hud.label_Info_Air, sec));
}

// The label is taken by value because it is used after the suspension, when a reference to the
// caller's variable could be dangling.
Routine EngineLevel::ClearLabelInfo(Ref<Text> label, float sec) {
    co_await Wait::Seconds(sec);
    SetLabel(label, "");
}

Routine EngineLevel::UpdateGameFPS() {
    Text* fps = hud.label_FPS.Get();
    // Checked once: if the label is missing or inactive at this moment, the routine ends and does
    // not resume when the label appears later.
    if (!fps || !fps->gameObject()->activeInHierarchy()) co_return;
    while (true) {
        DataManager* dm = Managers::dataManager.Get();
        if (dm && dm->FPS > 0) {
            SetLabel(hud.label_FPS, std::to_string(dm->FPS));
            SetLabel(hud.label_FPS_MIN, std::to_string(dm->FPS_MIN));
            SetLabel(hud.label_FPS_MAX, std::to_string(dm->FPS_MAX));
            // Limits the history: at two samples a second it restarts after about half an hour,
            // and the average then covers only newer samples.
            if (FPS_AVG.size() > 3600) FPS_AVG.clear();
            FPS_AVG.push_back(dm->FPS);
            long long sum = 0;
            for (int sample : FPS_AVG) sum += sample;
            // The sample pushed above keeps the divisor above 0. Integer division drops the
            // fraction, so 59 and 60 average to 59.
            SetLabel(hud.label_FPS_AVG, std::to_string(sum / static_cast<long long>(FPS_AVG.size())));
        }
        co_await Wait::Seconds(0.5);
    }
}

Routine EngineLevel::UpdateTimeNow() {
    Text* clock = hud.label_Time.Get();
    if (!clock || !clock->gameObject()->activeInHierarchy()) co_return;
    while (true) {
        SetLabel(hud.label_Time, FormatCurrent("{0:t}", DateTime::Now()));
        float passed = 0;
        // Adds up fixed steps until at least 1.5 seconds have passed; steps of 0.5 would take
        // three.
        while (passed < 1.5f) {
            co_await Wait::FixedStep();
            passed += Time::fixedDeltaTime();
        }
    }
}

void EngineLevel::SendWaveStart() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    int levelNumber = dm->GetLevelNumber(CurrentLevelName);
    SettingsStore& store = SettingsStore::Current();
    // Wave 3 of level 7 is counted under "WaveStart 3 Level 7", so each pair of wave and level has
    // its own counter.
    std::string key = FormatInvariant("WaveStart {0} Level {1}", CurrentWave, levelNumber);
    int attempts = store.GetInt(key, 0) + 1;
    // Stored before the configuration check, so attempts are counted even while both reports are
    // switched off.
    store.SetInt(key, attempts);

    const auto& config = RemoteConfigApp::AnalitycsConfig;
    if (!config.le_WaveStart && !config.le_engine_WaveStart) return;
    // Rounds to whole seconds; in the default rounding mode a half goes to the even neighbour, so
    // 2.5 becomes 2.
    double duration = std::nearbyint(Time::realtimeSinceStartup() - LevelStartTime);
    AnalyticsProperties properties = AnalyticsProperties::object();
    properties["Level number"] = dm->GetLevelNumber(dm->UserData.CurrentLevelName);
    properties["Difficulty"] = dm->UserData.SelectedDifficulty;
    properties["Wave"] = CurrentWave;
    properties["LoadLevel"] = dm->isContinueLoadLevel;
    properties["Health"] = GetHealth();
    properties["Total money"] = GetMoney();
    properties["Total coins"] = dm->GetCoins();
    properties["Attempts"] = attempts;
    properties["Duration"] = static_cast<float>(duration);
    properties["remote_config_version"] = config.remote_config_version;
    properties["Version"] = Application::version();
    if (config.le_WaveStart) Services::Current().Analytics().LogEvent("WaveStart", properties);
    if (config.le_engine_WaveStart) Services::Current().EngineAnalytics().LogEvent("WaveStart", properties);
}
