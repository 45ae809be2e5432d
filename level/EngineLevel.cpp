/*
 * Takes a level from scene load to play and then runs its per-frame and per-step work. Startup
 * resets the game speed and starts Init, a coroutine that waits for the other managers, checks the
 * level's data, loads its waves, restores a save or lays out a fresh level, and sets the status to
 * Started at its end. Data that fails the checks goes to RefuseLevel, and Init ends there, short
 * of Started. Update and FixedUpdate return early until that status is reached. The pause, loading
 * and game-over flags combine into one answer on whether the game is running.
 */
#include "level/EngineLevel.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/IStrikeManager.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/DateTime.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "level/DataLevel.h"
#include "level/ILevelTowers.h"
#include "level/PathLevel.h"
#include "services/Services.h"

// Pause, options and loading each stop the game by themselves. Waiting for the first wave does not
// count here, so FixedUpdate tests isFirstWave separately.
bool EngineLevel::IsGameWork() const {
    return status() == ManagerStatus::Started && !isLoadingGame && !isPause && !isOptions && !isGameOver;
}

namespace {

// A null manager counts as not started, so Init keeps waiting for it. Managers::IsStartedOrAbsent,
// used for the optional managers, lets an absent one pass.
bool IsStarted(const IGameManager* m) {
    return m && m->status() == ManagerStatus::Started;
}

// Works byte by byte. The cast to unsigned char is required because std::toupper is undefined for
// negative values other than EOF, which bytes of non-ASCII text can be where char is signed.
std::string ToUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void EngineLevel::Awake() {
    Managers::levelState = this;
}

void EngineLevel::BindToRegistry() {
    Managers::engineLevel = this;
    Managers::levelState = this;
}

// The data manager may still be missing here, so its settings are read behind null checks; without
// it the canvas animator is switched off and SelectedDifficulty keeps its value. The long work is
// left to Init, which can wait across frames.
void EngineLevel::Startup() {
    status_ = ManagerStatus::Initializing;
    Time::SetTimeScale(1);
    GameSpeedStatus = GAME_SPEED_STATUS::GAME_SPEED_NORMAL;
    UpdateGameSpeed();
    DataManager* dm = Managers::dataManager.Get();
    if (Animator* ac = hud.CanvasAC.Get()) {
        const bool animate = dm && dm->UserData.EnableCanvasAnimate;
        ac->SetEnabled(animate);
        // With canvas animation the panels only slide: the compact options panel, built switched
        // off, must be active to slide in.
        if (GameObject* compact = hud.Panel_Down_Options.Get(); animate && compact) compact->SetActive(true);
    }
    CurrentLevelName = SceneManager::ActiveSceneName();
    if (dm) SelectedDifficulty = dm->UserData.SelectedDifficulty;
    StartRoutine(Init());
}

void EngineLevel::SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

// Three sources in order: the data manager, the dictionary Init has pointed to, and the key
// itself. With no data manager, a text missing from that dictionary comes back as its key.
std::string EngineLevel::GetLangText(const std::string& key) const {
    if (DataManager* dm = Managers::dataManager.Get()) return dm->GetText(key);
    if (Dictionary_Lang)
        if (const std::string* text = Dictionary_Lang->Find(key)) return *text;
    return key;
}

int EngineLevel::GetTowerMountNumber() const {
    DataLevel* data = Managers::dataLevel.Get();
    return data ? data->SpriteTowerMountNumber : -1;
}

Vec2 EngineLevel::GetMapSize() const {
    DataLevel* data = Managers::dataLevel.Get();
    return data ? data->MapSize : Vec2{64, 64};
}

// Stops at the first problem and describes it in error. An empty road list passes. Init runs the
// roads' own Init before it calls this.
bool EngineLevel::CheckLevelRoads(std::string& error) const {
    DataLevel* data = Managers::dataLevel.Get();
    if (!data) {
        error = "the level scene has no level data";
        return false;
    }
    std::set<std::string> names;
    for (const Ref<PathLevel>& ref : data->ListPathLevel) {
        PathLevel* road = ref.Get();
        if (!road) {
            error = "a road of the level is missing";
            return false;
        }
        // insert reports false for a name already in the set. Names must be unique because
        // DictionaryPathLevel is keyed by them, and a second road of the same name would have no
        // entry of its own.
        if (!names.insert(road->name()).second) {
            error = "two roads are named \"" + road->name() + "\"";
            return false;
        }
        if (!road->CheckRoad(error)) return false;
    }
    return true;
}

// Shows the reason and leaves the player a way out, but does not stop the caller: Init has to
// co_return right after it, or it would go on with broken data. The status is not set here, so the
// refusal does not make the level Started.
void EngineLevel::RefuseLevel(const std::string& message) {
    isLevelBroken = true;
    LevelBrokenMessage = "level \"" + CurrentLevelName + "\" cannot be played: " + message;
    Log::Error(LevelBrokenMessage);
    Managers::isGameWork();
    // The player sees why over the map, and the ways out of a level that is over: the options
    // button opens the panel with its restart and exit, without resume; no wave can be called.
    InitLang();
    // Must follow InitLang, which blanks this very label.
    SetLabel(hud.label_Info_Wave, LevelBrokenMessage);
    SetButtonWave(false);
    isButtonWaveFlicker = false;
    SetButtonResumeGame(false);
    const DataManager* dm = Managers::dataManager.Get();
    if (Text* t = hud.label_GameLog.Get()) t->gameObject()->SetActive(dm && dm->UserData.GameLog);
    if (Text* t = hud.label_GameReplay.Get()) t->gameObject()->SetActive(dm && dm->UserData.GameReplay);
    FadeInLevel();
}

Routine EngineLevel::Init() {
    while (!IsStarted(Managers::dataManager.Get())) co_await Wait::Frame();
    // The loop above has ruled out null. The reference is kept across later waits, so the data
    // manager must outlive this coroutine.
    DataManager& dm = *Managers::dataManager;
    SettingsStore& store = SettingsStore::Current();

    // The stored number is used as an index into the toggles, so it is checked first: 2 picks the
    // last layout, while 3 or -1 gives a warning and layout 0.
    int panelNumber = store.GetInt(EngineDefine::PANEL_OPTIONS_TOGGLE, 0);
    if (panelNumber >= 0 && panelNumber < 3) {
        if (Toggle* t = hud.PanelOptionsToggle[panelNumber].Get()) t->SetIsOn(true);
    } else {
        Log::Warning("stored panel layout " + std::to_string(panelNumber) + " is none of 0, 1, 2; layout 0 is used");
        if (Toggle* t = hud.PanelOptionsToggle[0].Get()) t->SetIsOn(true);
    }
    if (Toggle* t = hud.ShowPathToggle.Get()) t->SetIsOn(store.GetInt(EngineDefine::PANEL_SHOW_PATH_TOGGLE, 0) == 1);

    // Static counters outlive a scene, so leftovers from a previous level are cleared here.
    DataManager::NumberOfTower = 0;
    DataManager::NumberOfUnitEnemy = 0;
    DataManager::NumberOfWeapon = 0;
    Application::SetTargetFrameRate(dm.UserData.Enable60FPS ? 60 : 30);
    if (Slider* s = hud.SliderSpeed.Get()) s->SetValue(static_cast<float>(static_cast<int>(dm.UserData.GameSpeed)));
    if (dm.UserData.MaxScale) {
        if (GameObject* l = hud.LineBlackLeft.Get()) l->SetActive(true);
        if (GameObject* r = hud.LineBlackRight.Get()) r->SetActive(true);
    }

    while (!Managers::IsStartedOrAbsent(Managers::engineStrike)) co_await Wait::Frame();
    while (!Managers::IsStartedOrAbsent(Managers::levelTowers)) co_await Wait::Frame();

    Dictionary_UnitEnemyData = {};
    try {
        dm.CopyDictionaryUnitEnemyData(Dictionary_UnitEnemyData);
    } catch (const std::exception& error) {
        Log::Error(std::string("level enemy table: ") + error.what());
    }

    DataLevel* data = Managers::dataLevel.Get();
    if (!data) {
        RefuseLevel("the level scene has no level data");
        co_return;
    }
    shadowVector = data->shadowVector;
    GamePlayTime = 0;
    GamePlayCounter = 0;
    ElapsedTimeLevel = static_cast<float>(Time::timeSinceLevelLoad());
    ElapsedTimeLevelLoaded = 0;
    LevelStartTime = static_cast<float>(Time::realtimeSinceStartup());

    scores = 0;
    isFirstWave = false;
    isGameOver = false;
    isLevelEnd = false;
    // Holds the game still while Init spreads over several frames; it is released near the end,
    // once the waves and the layout are in place.
    isPause = true;
    isOptions = false;
    CountBoss = 0;
    CurrentWave = 1;
    NextWave = 1;
    AllWaves = data->CountWaves;

    try {
        LoadEnemyCoefficient();
    } catch (const std::exception& error) {
        // The level's own values stay; the table's rows then keep their game-wide coefficients.
        Log::Error("level \"" + CurrentLevelName + "\": enemy coefficient table: " + error.what());
    }

    data->DictionaryPathLevel.clear();
    for (const Ref<PathLevel>& ref : data->ListPathLevel)
        if (PathLevel* road = ref.Get()) {
            road->Init();
            data->DictionaryPathLevel.TryAdd(road->name(), ref);
        }
    std::string problem;
    if (!CheckLevelRoads(problem) || !CheckEnemyData(problem)) {
        RefuseLevel(problem);
        co_return;
    }

    Dictionary_TransformList.clear();
    // Offsets around a centre: "2" puts two on opposite corners, "5" puts four on the sides and
    // one in the middle.
    Dictionary_TransformList["2"] = {{-1, 1}, {1, -1}};
    Dictionary_TransformList["3"] = {{0, 1}, {1, -1}, {-1, -1}};
    Dictionary_TransformList["4"] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    Dictionary_TransformList["5"] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 0}};
    Dictionary_TransformList["6"] = {{-1, 0}, {0, 0}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 1}, {0, 1}, {1, 1}};

    // The wave file: a fetched one when the level names an address and the answer reads as a
    // wave file of this level, else the level's own.
    std::string ownText;
    if (auto text = Resources::LoadText(data->xml_WaveGenerator)) ownText = std::move(*text);
    // Empty means that no wave file has been accepted yet; the steps below decide by it whether
    // the level's own file is needed.
    WaveFileText.clear();
    if (!data->url_xml_WaveGenerator.empty()) {
        auto request = Services::Current().WebFetch().FetchText(data->url_xml_WaveGenerator);
        // Measured in real time, so the wait ends even if game time is slowed or stopped.
        double deadline = Time::realtimeSinceStartup() + WaveFileFetchWaitSeconds;
        while (!request->IsDone() && Time::realtimeSinceStartup() < deadline) co_await Wait::Frame();
        const std::string where = "wave file from " + data->url_xml_WaveGenerator;
        if (!request->IsDone()) {
            Log::Error(where + ": no answer after " + std::to_string(static_cast<int>(WaveFileFetchWaitSeconds)) +
                       " s; the level's own wave file is used");
        } else if (!request->Response().ok) {
            Log::Error(where + ": fetch failed (" + request->Response().error + "); the level's own wave file is used");
        } else if (request->Response().text.empty()) {
            Log::Error(where + ": the answer is empty; the level's own wave file is used");
        } else {
            try {
                LoadWaveGenerators(request->Response().text);
                // Stored after LoadWaveGenerators has returned: if that throws, the text stays
                // empty and the level's own file is loaded instead.
                WaveFileText = request->Response().text;
            } catch (const std::exception& error) {
                Log::Error(where + ": " + error.what() + "; the level's own wave file is used");
            }
        }
    }
    if (WaveFileText.empty() && data->xml_WaveGenerator.empty() && data->url_xml_WaveGenerator.empty()) {
        Log::Warning("level \"" + CurrentLevelName + "\" names no wave file: no enemy will come");
    } else if (WaveFileText.empty()) {
        try {
            LoadWaveGenerators(ownText);
            WaveFileText = ownText;
        } catch (const std::exception& error) {
            RefuseLevel("wave file \"" + data->xml_WaveGenerator + "\": " + error.what());
            co_return;
        }
    }

    // The value 1 stays in force for a level or difficulty the remote config does not mention.
    remote_config_difficultyeasy = remote_config_difficultymedium = 1;
    remote_config_difficultyhard = remote_config_difficultynightmare = 1;
    Dictionary_RemoteConfigWaveDifficulty.clear();
    if (const auto* factors = RemoteConfigApp::Dictionary_LevelDifficulty.Find(CurrentLevelName)) {
        for (const auto& [key, value] : *factors) Dictionary_RemoteConfigWaveDifficulty[key] = value;
        if (const float* v = factors->Find("difficultyeasy")) remote_config_difficultyeasy = *v;
        if (const float* v = factors->Find("difficultymedium")) remote_config_difficultymedium = *v;
        if (const float* v = factors->Find("difficultyhard")) remote_config_difficultyhard = *v;
        if (const float* v = factors->Find("difficultynightmare")) remote_config_difficultynightmare = *v;
    }

    // A name that matches none of the four gets the hard value.
    if (SelectedDifficulty == DataManagerDefine::STR_EASY) CurrentlevelDifficultyValue = data->Difficulty_Easy_Value;
    else if (SelectedDifficulty == DataManagerDefine::STR_MEDIUM) CurrentlevelDifficultyValue = data->Difficulty_Medium_Value;
    else if (SelectedDifficulty == DataManagerDefine::STR_HARD) CurrentlevelDifficultyValue = data->Difficulty_Hard_Value;
    else if (SelectedDifficulty == DataManagerDefine::STR_NIGHTMARE) CurrentlevelDifficultyValue = data->Difficulty_Nightmare_Value;
    else CurrentlevelDifficultyValue = data->Difficulty_Hard_Value;

    while (!Managers::IsStartedOrAbsent(Managers::engineStrike)) co_await Wait::Frame();

    Dictionary_Lang = &dm.Dictionary_Languages;
    InitLang();
    HidePanelSetting();

    Dictionary_SoundExplosionCount.clear();
    Dictionary_SoundExplosionCountMax.clear();
    for (UNIT_TYPE kind : {UNIT_TYPE::HUMAN, UNIT_TYPE::MACHINE, UNIT_TYPE::TANK, UNIT_TYPE::ROBOT, UNIT_TYPE::AIR,
                           UNIT_TYPE::AIR_LIGHT, UNIT_TYPE::SEA, UNIT_TYPE::SEA_LIGHT, UNIT_TYPE::WEAPON,
                           UNIT_TYPE::TOWER}) {
        Dictionary_SoundExplosionCount[kind] = 0;
        Dictionary_SoundExplosionCountMax[kind] = kind == UNIT_TYPE::TOWER ? 25 : 5;
    }

    // Set ahead of LoadGame, so a fresh level has its start values and whatever a save restores
    // comes after them.
    SetMoney(data->StartCash());
    SetHealth(data->HealthFull());
    TowerGridInit();

    status_ = ManagerStatus::Loading;
    isLoadingGame = dm.isContinueLoadLevel;
    Managers::isGameWork();

    // LoadGame is tried for a continue alone. If it fails, clearing isLoadingGame and putting both
    // wave numbers back to 1 turns the run into a fresh one, and the layout step below then
    // applies.
    if (isLoadingGame && !LoadGame(dm.WaveNumberLoadLevel)) {
        Log::Error("level \"" + CurrentLevelName + "\": saved wave " + std::to_string(dm.WaveNumberLoadLevel) +
                   " cannot be restored; the level starts from its first wave");
        isLoadingGame = false;
        NextWave = 1;
        CurrentWave = 1;
    }
    // A continue that found no usable save gets the fresh level's layout as well, not a mix.
    if (!isLoadingGame) ApplyFreshLevelLayout();

    // Counts starts per level in the settings store, under a key such as "StartGame Level 3".
    // Continued games count too; a refused level has already left Init and does not.
    int levelNumber = dm.GetLevelNumber(CurrentLevelName);
    std::string attemptsKey = "StartGame Level " + std::to_string(levelNumber);
    int attempts = store.GetInt(attemptsKey, 0) + 1;
    store.SetInt(attemptsKey, attempts);
    SendLevelBegin(levelNumber, attempts);

    Managers::isGameWork();
    // Must follow LoadGame, which may have moved NextWave: a continue with NextWave at 5 gives
    // false, a fresh level true.
    isFirstWave = NextWave == 1;
    StartRoutine(InitDrawPathUnitEnemy());

    co_await Wait::Frame();

    if (isFirstWave) isButtonWaveFlicker = true;
    AddMoney(0);
    isPause = false;
    // A continued level opens through the pause button's handler, which is called while
    // isLoadingGame is still set. The flag is cleared afterwards, and the status is still short of
    // Started, so IsGameWork stays false throughout.
    if (isLoadingGame) {
        ButtonClick_PAUSE();
        isLoadingGame = false;
    }

    StartRoutine(UpdateTimeNow());
    if (dm.UserData.DisplayFPS) StartRoutine(UpdateGameFPS());
    else if (GameObject* fps = hud.Panel_FPS.Get()) fps->SetActive(false);

    FadeInLevel();
    StartEngine();

    if (dm.UserData.GameLogReplay) LoadGameLogForReplay();
    if (!Dictionary_GameLogGroupList.empty()) StartRoutine(ReplayBetweenFixedSteps());
    if (dm.UserData.GameLog) ToGameLog("started", FormatCurrent("{0:dd.MM.yyyy hh:mm:ss};", DateTime::Now()));
    if (Text* t = hud.label_GameLog.Get()) t->gameObject()->SetActive(dm.UserData.GameLog);
    if (Text* t = hud.label_GameReplay.Get()) t->gameObject()->SetActive(dm.UserData.GameReplay);
    ButtonGameLoadWaveInit();

    // Set at the very end, because Update and FixedUpdate start working as soon as they see it,
    // and they rely on what Init has prepared.
    status_ = ManagerStatus::Started;
    Managers::isGameWork();
}

// Also called by RefuseLevel, before Init has set Dictionary_Lang; GetLangText copes by asking the
// data manager first. The table ties labels to text keys, and a label the scene lacks is skipped
// by SetLabel.
void EngineLevel::InitLang() {
    struct Entry {
        Ref<Text>* label;
        const char* key;
        bool upper;
    };
    const Entry entries[] = {
        {&hud.label_RestartLevel, "RESTART_GAME", false}, {&hud.label_ResumeGame, "RESUME_GAME", false},
        {&hud.label_Music, "MUSIC", false},               {&hud.label_Sound, "SOUND", false},
        {&hud.label_ExitGame, "EXIT_GAME", false},        {&hud.label_LoadGame, "LOAD_GAME", true},
        {&hud.label_ButtonShop, "LABEL_GET_WEAPON", false}, {&hud.label_ButtonWeapon, "LABEL_WEAPON", false},
        {&hud.label_Screenshot, "SCREENSHOT", false},     {&hud.label_ShowPath, "LABEL_SHOW_PATH", false},
        {&hud.label_HideMenu, "LABEL_HIDE_MENU", false},
    };
    for (const Entry& e : entries) {
        std::string text = GetLangText(e.key);
        SetLabel(*e.label, e.upper ? ToUpper(text) : text);
    }
    SetLabel(hud.label_Info_Air, "");
    SetLabel(hud.label_Info_Wave, "");

    bool shadow = Managers::dataManager && Managers::dataManager->UserData.FontShadow;
    for (Ref<Text>* label : {&hud.label_RestartLevel, &hud.label_ResumeGame, &hud.label_ExitGame, &hud.label_LoadGame,
                             &hud.label_ButtonShop, &hud.label_ButtonWeapon, &hud.label_Screenshot})
        if (Text* t = label->Get())
            for (Shadow* s : t->gameObject()->GetComponents<Shadow>()) s->SetEnabled(shadow);
}

// There is no pause check, so the back key and the flickering wave button still get their calls
// while the game is paused.
void EngineLevel::Update() {
    if (status_ != ManagerStatus::Started) return;
    UpdateButtonWaveFlicker();
    UpdateBackKey();
}

// Counts steps of actual play: pauses, the wait for the first wave and the time after the level's
// end are left out. With a fixed step of 0.02 s, 50 counted steps would add 1 s to GamePlayTime.
void EngineLevel::FixedUpdate() {
    if (!Managers::isGameWork_cached || isFirstWave || isLevelEnd || status_ != ManagerStatus::Started) return;
    // Normally done after the previous step; here for the entries due at the very first one.
    ReplayDueGameLog();
    GamePlayCounter += 1;
    GamePlayTime += Time::fixedDeltaTime();
}

void EngineLevel::DumpState(nlohmann::json& fields) const {
    // Indexed by the value of status_, so the order must match ManagerStatus, and a new status
    // needs a name here.
    static const char* statuses[] = {"Shutdown", "Initializing", "Loading", "Started"};
    fields["status"] = statuses[static_cast<int>(status_)];
    fields["CurrentLevelName"] = CurrentLevelName;
    fields["SelectedDifficulty"] = SelectedDifficulty;
    fields["CurrentWave"] = CurrentWave;
    fields["NextWave"] = NextWave;
    fields["AllWaves"] = AllWaves;
    fields["isFirstWave"] = isFirstWave;
    fields["countOfRunningWaves"] = countOfRunningWaves;
    fields["secondsRemainingToStartWave"] = secondsRemainingToStartWave;
    fields["isPause"] = isPause;
    fields["isOptions"] = isOptions;
    fields["isGameOver"] = isGameOver;
    fields["isLevelEnd"] = isLevelEnd;
    fields["money"] = money_;
    fields["health"] = health_;
    fields["scores"] = scores;
    fields["MoneyTotal"] = MoneyTotal;
    fields["HealthSpent"] = HealthSpent;
    fields["LifeUnitEnemyCount"] = LifeUnitEnemyCount;
    fields["CreatedUnitEnemyCount"] = CreatedUnitEnemyCount;
    fields["DestroyUnitEnemyCount"] = DestroyUnitEnemyCount;
    fields["CurrentlevelDifficultyValue"] = CurrentlevelDifficultyValue;
    fields["GamePlayCounter"] = GamePlayCounter;
    nlohmann::json waves = nlohmann::json::array();
    for (const WaveStartRecord& r : WaveStartHistory) waves.push_back({{"wave", r.wave}, {"fixedStep", r.fixedStep}});
    fields["wavesStarted"] = waves;
    if (isLevelBroken) fields["LevelBrokenMessage"] = LevelBrokenMessage;
    DumpSaveState(fields);
    DumpLevelFlow(fields);
}
