/*
 * Runs the level map: one icon per level on a snapping strip, with the difficulty, play and
 * continue buttons around it. Init waits for the data manager, makes the icons, waits for the
 * cloud records, then unlocks levels, fills the icons, starts the strip and selects a level;
 * ReadRecordsAgain repeats that work when a cloud copy comes late. Icons and levels are matched by
 * position in Dictionary_LevelData. The selection lives in DataManager's UserData, where the
 * strip, the buttons and the save calls share it. isInit holds back the per-frame work until the
 * map is ready, and leaving_ stops a second departure.
 */
#include "frontend/LevelScene.h"

#include <exception>

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/EngineDefine.h"
#include "core/RemoteConfigApp.h"
#include "engine/Culture.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/HorizontalScrollSnap.h"
#include "frontend/MapIconData.h"
#include "frontend/SceneNames.h"

namespace {

const auto& Config() { return RemoteConfigApp::AnalitycsConfig; }

// The names under which UpdateLevelItems asks an icon for its medals. The same four strings stand
// in its button table and in the ButtonClick methods, and must stay equal there.
const char* const kDifficulties[] = {"easy", "medium", "hard", "nightmare"};

template <class T>
void Show(const Ref<T>& ref, bool on = true) {
    if (T* t = ref.Get()) t->gameObject()->SetActive(on);
}

// A level without a Status counts as not open. UnlockPass and UnlockCurrentLevel open only a level
// marked "close", so such a level stays locked.
bool IsOpen(const LevelData& level) {
    return level.Status && *level.Status == "open";
}

}  // namespace

// Lets a damaged record cost only its own value: text that does not parse gives 0 and a warning,
// which quotes at most 40 characters of it.
int LevelScene::StoredInteger(const std::string& text, const std::string& what) {
    int value = 0;
    if (TryParseIntInvariant(text, value)) return value;
    Log::Warning("level records: " + what + " \"" + text.substr(0, 40) + "\" is no whole number; read as 0");
    return 0;
}

// Adds to the plain item widths a surplus of 2.7 for each of 0 + 1 + ... + (levels - 1), so it
// grows with the square of the count. Four levels give 4 * WIDTH_LEVEL_ITEM + 2.7 * 6, which is
// 16.2 more than the items alone; no levels give 0.
float LevelScene::ContentWidth(int levels) {
    float sum = 0;
    for (int k = 0; k < levels; ++k) sum += static_cast<float>(k);
    return static_cast<float>(levels) * WIDTH_LEVEL_ITEM + 2.7f * sum;
}

void LevelScene::Start() {
    // Set first, so the map runs at normal speed whatever time scale the scene before it left.
    Time::SetTimeScale(1);
    StartRoutine(Init());
    SendEvent("LevelScene", nlohmann::ordered_json::object(), Config().le_LevelScene, Config().le_engine_LevelScene);
}

// Keeps one failing step from ending the whole start: if UpdateLevelItems throws, the error is
// logged and sent as an event under the given key, and the strip is still set up and the map
// revealed. Only exceptions derived from std::exception are held; others pass through.
template <class F>
void LevelScene::Guarded(const char* key, const char* text, F&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        Log::Error(std::string("level map: ") + text + " failed: " + error.what());
        nlohmann::ordered_json p = nlohmann::ordered_json::object();
        p[key] = text;
        SendEvent("Exception_LevelScene", p, Config().le_exception, Config().le_engine_exception);
    }
}

Routine LevelScene::Init() {
    co_await WaitForDataManager();
    // The manager is dereferenced without a test from here on, which relies on the wait above.
    DataManager& dm = *dataManager.Get();
    InitLang();
    // Filled before CreateIcons, which looks up each level's ImageName here and keeps the
    // template's picture when the name is absent.
    for (const std::string& name : sprite_MapIcon) Dictionary_spriteMapIcon[name] = name;
    for (const Ref<ButtonData>* b : {&btnLeaderboard, &btnAchivements})
        if (ButtonData* button = b->Get()) dm.isConnected() ? button->EnableButton() : button->DisableButton();

    CreateIcons();

    co_await WaitForCloud(dm.CloudStatus_UserData);
    co_await WaitForCloud(dm.CloudStatus_UserDataLevels);
    // Noted after both waits, so that Update reacts only to a later change. A wait that timed out
    // leaves ERROR here, and a SUCCESS_READ after that counts as a new arrival; a read that
    // finished in time is already noted and causes no second reading.
    seenUserData_ = dm.CloudStatus_UserData;
    seenUserDataLevels_ = dm.CloudStatus_UserDataLevels;
    if (AudioSource* music = MusicFx.Get()) music->Play();

    // Unlocking comes before the icons are filled, because UpdateLevelItems passes over levels
    // that are not open.
    Guarded("Line_1", "checking the passage of all levels", [this] { UnlockPass(); });
    Guarded("Line_2", "UpdateLevelItems(null);", [this] { UpdateLevelItems(); });
    SetUpScroller();
    Guarded("Line_4", "SelectedLevel(dataManager.UserData.CurrentLevelName);",
            [this, &dm] { SelectedLevel(dm.UserData.CurrentLevelName); });
    // From here Update does its per-frame work and the difficulty and upgrade buttons respond.
    isInit = true;
    Reveal();

    // An achievement counts as open only if the settings hold 1 for its id; a missing entry reads
    // as 0. Names without a flag in Dictionary_isAchivementsOpen are passed over, and a failure is
    // only logged, as the map is already revealed.
    try {
        for (const auto& [name, id] : dm.Dictionary_Achivements)
            if (bool* open = dm.Dictionary_isAchivementsOpen.Find(name))
                *open = SettingsStore::Current().GetInt(EngineDefine::ACHIVEMENTS_PREFIX + id, 0) == 1;
    } catch (const std::exception& error) {
        Log::Error(std::string("level map: achievement flags: ") + error.what());
    }
}

// Waits out a read and then a save, each with its own limit, so a read followed by a save can take
// up to twice CLOUD_WAIT_SECONDS. The state is a reference because other code changes it between
// frames; it must outlive the routine, since a coroutine does not copy what a reference parameter
// refers to.
Routine LevelScene::WaitForCloud(CLOUD_STATUS& state) {
    if (state == CLOUD_STATUS::UNKNOWN) co_return;
    for (CLOUD_STATUS waiting : {CLOUD_STATUS::PROCESS_READ, CLOUD_STATUS::PROCESS_SAVE}) {
        float left = CLOUD_WAIT_SECONDS;
        while (state == waiting) {
            // Unscaled time keeps the limit independent of the game's time scale.
            left -= Time::unscaledDeltaTime();
            if (left < 0) {
                Log::Warning("level map: the cloud copy has not answered in time; the map goes on with the local records");
                // ERROR ends this loop and also keeps the second pass from waiting, as it equals
                // neither awaited state.
                state = CLOUD_STATUS::ERROR;
                break;
            }
            co_await Wait::Frame();
        }
    }
}

// Rebuilds the whole strip, so it serves both the first start and a later reading. The old icon
// objects are destroyed before the list is cleared, because the list is what leads to them.
void LevelScene::CreateIcons() {
    DataManager& dm = *dataManager.Get();
    for (const Ref<MapIconData>& icon : MapIconDataList)
        if (MapIconData* i = icon.Get()) GameObject::Destroy(i->gameObject());
    MapIconDataList.clear();
    startPage_ = 0;
    RectTransform* content = ContentObject.Get();
    int k = 0;
    for (const auto& [key, level] : dm.Dictionary_LevelData) {
        ++k;
        GameObject* object = Templates::Instantiate(LevelIconTemplate, {0, 0}, 0, content ? &content->transform() : nullptr);
        MapIconData* icon = object ? object->GetComponent<MapIconData>() : nullptr;
        if (!icon) {
            Log::Error("level map: the icon template \"" + LevelIconTemplate + "\" makes no icon; level \"" + key +
                       "\" is left out");
            continue;
        }
        object->transform().SetLocalScale({1, 1});
        if (Text* t = icon->txtPointsName.Get()) t->text = Lang("LABEL_POINTS_SCORE");
        if (Text* t = icon->txtHealthName.Get()) t->text = Lang("LABEL_HEALTH_SCORE");
        if (Text* t = icon->txtTimeName.Get()) t->text = Lang("LABEL_TIME_SCORE");
        icon->DisableItems();
        icon->LevelName = key;
        // Stays 0 when the current level is not found; the snap takes 0 as page 1.
        if (key == dm.UserData.CurrentLevelName) startPage_ = k;
        if (Text* t = icon->txtLevelName.Get()) {
            // With "Level" as the label, the third icon reads "Level 3", or "3 Level" when
            // isConvertLanguageText is set.
            t->text = dm.isConvertLanguageText ? std::to_string(k) + " " + Lang("LABEL_LEVEL")
                                               : Lang("LABEL_LEVEL") + " " + std::to_string(k);
            FrontEndLayout::SetLabelShadows(t, dm.UserData.FontShadow);
        }
        if (level.ImageName)
            if (auto it = Dictionary_spriteMapIcon.find(*level.ImageName); it != Dictionary_spriteMapIcon.end())
                if (UiImage* image = icon->imgIcon.Get()) image->sprite = it->second;
        Show(icon->imgLock, !IsOpen(level));
        MapIconDataList.push_back(icon);
    }
    const int n = static_cast<int>(dm.Dictionary_LevelData.size());
    if (GridLayoutGroup* grid = ContentGrid.Get()) grid->cellSize = {WIDTH_LEVEL_ITEM, HEIGHT_LEVEL_ITEM};
    if (content) content->SetSize({ContentWidth(n), HEIGHT_LEVEL_ITEM});
}

// Opens the level after a passed one. A level is passed when it is open and has a score of at
// least 1 on some difficulty. With A open and scored and B and C "close", A sets carry, B is
// opened and uses carry up, and C stays closed. An open level without a score resets carry, so
// nothing is opened past it.
void LevelScene::UnlockPass() {
    DataManager& dm = *dataManager.Get();
    bool carry = false;
    for (auto& [key, level] : dm.Dictionary_LevelData) {
        if (IsOpen(level)) {
            carry = false;
            for (const auto& [name, difficulty] : level.Dictionary_DifficultyData)
                if (const std::string* score = difficulty.Dictionary_Data.Find("score");
                    score && StoredInteger(*score, "the score of \"" + key + "\" " + name) >= 1) {
                    carry = true;
                    break;
                }
        } else if (carry && level.Status && *level.Status == "close") {
            level.Status = "open";
            dm.ModifyUserDataLevels = true;
            dm.SaveUserDataLevels(false);
            // Without this reset a single passed level would open every closed level behind it.
            carry = false;
            Log::Info("level map: \"" + key + "\" is open now");
        }
    }
}

// Gives the strip its page count and start page, then starts it. Init reports pages while it
// searches: with start page 3 it selects levels 1, 2 and 3 in turn, so the start page's level is
// the one that remains in CurrentLevelName. An unknown current level is replaced this way by the
// first one.
void LevelScene::SetUpScroller() {
    HorizontalScrollSnap* scroll = PanelScroll.Get();
    if (!scroll) return;
    scroll->Screens = static_cast<int>(MapIconDataList.size());
    scroll->StartingScreen = startPage_;
    Guarded("Line_3", "PanelScroll.Init();", [this, scroll] {
        // The callback outlives this call, so it holds a Ref and tests it instead of capturing
        // this.
        Ref<LevelScene> self(this);
        scroll->SelectedItem = [self](int item) {
            if (LevelScene* s = self.Get()) s->SelectedLevel(item);
        };
        // Init appends its positions, so those of an earlier start must go first. With currentItem
        // at 0 the search passes over no page and can settle on the start page itself.
        scroll->PositionsList.clear();
        scroll->currentItem = 0;
        scroll->Init();
    });
}

void LevelScene::InitLang() {
    const bool shadow = dataManager.Get() && dataManager.Get()->UserData.FontShadow;
    // The table holds pointers to the members, so the loop works on the scene's own references; a
    // label that is not set is skipped.
    const std::pair<Ref<Text>*, const char*> captions[] = {
        {&label_Back, "LABEL_BACK"},           {&label_Play, "LABEL_PLAY"},     {&label_Continue, "LABEL_CONTINUE"},
        {&label_Upgrade, "LABEL_UPGRADE"},     {&label_Easy, "LABEL_EASY"},     {&label_Medium, "LABEL_MEDIUM"},
        {&label_Hard, "LABEL_HARD"},           {&label_Nightmage, "LABEL_NIGHTMARE"},
        {&label_Leaderboard, "LABEL_LEADERBOARD"}, {&label_Achivements, "LABEL_ACHIVEMENTS"},
    };
    for (auto [label, key] : captions)
        if (Text* t = label->Get()) {
            t->text = Lang(key);
            FrontEndLayout::SetLabelShadows(t, shadow);
        }
}

// Fills the icons from the records; an empty name means all levels. Values appear only for the
// selected difficulty, while medals appear for each displayed one. Icons are taken by counting
// levels, which relies on CreateIcons having made one per level in this same order.
void LevelScene::UpdateLevelItems(const std::string& levelNameItem) {
    DataManager& dm = *dataManager.Get();
    const std::string& selected = dm.UserData.SelectedDifficulty;
    const std::pair<const char*, Ref<ButtonData>*> buttons[] = {
        {"easy", &btnEasy}, {"medium", &btnMedium}, {"hard", &btnHard}, {"nightmare", &btnNightmare}};
    bool known = false;
    // A stored difficulty outside the four names leaves the button pictures as they are, instead
    // of turning all of them off.
    for (auto [name, button] : buttons) known = known || selected == name;
    if (known)
        for (auto [name, button] : buttons)
            if (ButtonData* b = button->Get()) selected == name ? b->EnableImageButton() : b->DisableImageButton();

    size_t index = 0;
    for (const auto& [key, level] : dm.Dictionary_LevelData) {
        MapIconData* icon = index < MapIconDataList.size() ? MapIconDataList[index].Get() : nullptr;
        // Advanced before the skip below, so that a passed-over level still uses up its icon's
        // place.
        ++index;
        if (!icon || (!levelNameItem.empty() && levelNameItem != key) || !IsOpen(level)) continue;
        // Clears what an earlier difficulty left, since the code below only switches on what the
        // record holds.
        icon->DisableItems();
        for (const auto& [name, difficulty] : level.Dictionary_DifficultyData) {
            const std::string entryName = difficulty.Name.value_or("");
            const auto& data = difficulty.Dictionary_Data;
            if (difficulty.isDisplay) {
                if (entryName == selected) {
                    Show(icon->imgBlack);
                    // An entry without a score shows the caption without a value.
                    std::string points;
                    // The pattern groups the digits in threes, so 1234567 reads as 1 234 567.
                    if (const std::string* score = data.Find("score"))
                        points = FormatInvariant("{0:### ### ### ###}",
                                                 StoredInteger(*score, "the score of \"" + key + "\" " + entryName));
                    if (Text* t = icon->txtPointsValue.Get()) t->text = points;
                    Show(icon->txtPointsName);
                    Show(icon->txtPointsValue);
                    // Shown as stored, without parsing. A record without health or time leaves
                    // that caption and value as DisableItems set them.
                    if (const std::string* health = data.Find("health")) {
                        if (Text* t = icon->txtHealthValue.Get()) t->text = *health;
                        Show(icon->txtHealthName);
                        Show(icon->txtHealthValue);
                    }
                    if (const std::string* time = data.Find("time")) {
                        double seconds = 0;
                        if (!TryParseDoubleInvariant(*time, seconds))
                            Log::Warning("level records: the time of \"" + key + "\" " + entryName + " \"" +
                                         time->substr(0, 40) + "\" is no number; read as 0");
                        if (Text* t = icon->txtTimeValue.Get()) t->text = DataManager::FormatTimeFromSeconds(seconds);
                        Show(icon->txtTimeName);
                        Show(icon->txtTimeValue);
                    }
                }
                if (const std::string* award = data.Find("award")) icon->sAward = *award;
                if (UiImage* medal = icon->Award(entryName)) {
                    // An award of "2" gives the silver picture and "3" the gold one; other values,
                    // "1" among them, give the blood one.
                    medal->sprite = icon->sAward == "2"   ? sprite_AwardSilver
                                    : icon->sAward == "3" ? sprite_AwardGold
                                                          : sprite_AwardBlood;
                    medal->gameObject()->SetActive(true);
                }
            } else if (entryName == selected) {
                for (const char* d : kDifficulties)
                    if (UiImage* medal = icon->Award(d)) medal->gameObject()->SetActive(false);
                break;
            }
        }
    }
}

// Makes a level current, even a locked one, and sets the two start buttons to match. Continue
// needs both the record of the last wave and a save for that wave: if the record says 7, the save
// named for wave 7 must exist too. The change is only marked here; Play, Continue and Back call
// the save.
void LevelScene::SelectedLevel(const std::string& levelName) {
    DataManager& dm = *dataManager.Get();
    // Callers may pass CurrentLevelName itself; assigning a string to itself leaves it unchanged.
    dm.UserData.CurrentLevelName = levelName;
    dm.ModifyUserData = true;
    const LevelData* level = dm.Dictionary_LevelData.Find(levelName);
    ButtonData* play = btnPlay.Get();
    ButtonData* cont = btnContinue.Get();
    if (level && IsOpen(*level)) {
        if (play) play->EnableButton();
        const std::string last = dm.GetLevelSaveName(levelName) + EngineDefine::LAST_WAVE_SAVEGAME;
        if (dm.CheckPrefs(last)) {
            int wave = StoredInteger(dm.LoadPrefs(last, "1"), "the last saved wave of \"" + levelName + "\"");
            if (cont) dm.CheckPrefs(dm.GetLevelSaveName(levelName, wave)) ? cont->EnableButton() : cont->DisableButton();
        } else if (cont) {
            cont->DisableButton();
        }
    } else {
        if (play) play->DisableButton();
        if (cont) cont->DisableButton();
    }
}

// Receives the strip's pages, which count from 1: page 3 is icon 2 in the list. A number outside
// the list selects nothing.
void LevelScene::SelectedLevel(int currentItem) {
    if (currentItem < 1 || currentItem > static_cast<int>(MapIconDataList.size())) return;
    if (MapIconData* icon = MapIconDataList[static_cast<size_t>(currentItem - 1)].Get()) SelectedLevel(icon->LevelName);
}

// ---- buttons ----

void LevelScene::SetDifficulty(const char* difficulty) {
    DataManager* dm = dataManager.Get();
    if (!dm || !isInit) return;
    dm->UserData.SelectedDifficulty = difficulty;
    dm->ModifyUserData = true;
    UpdateLevelItems();
    SelectedLevel(dm->UserData.CurrentLevelName);
}

void LevelScene::ButtonClick_EASY() { SetDifficulty("easy"); }
void LevelScene::ButtonClick_MEDIUM() { SetDifficulty("medium"); }
void LevelScene::ButtonClick_HARD() { SetDifficulty("hard"); }
void LevelScene::ButtonClick_NIGHTMARE() { SetDifficulty("nightmare"); }

// Checks the level and the button again rather than relying on the click, then saves and marks a
// fresh start with wave 0. These fields must be set before LoadLevel, as they carry the choice out
// of the scene.
void LevelScene::ButtonClick_PlayGame() {
    DataManager* dm = dataManager.Get();
    if (!dm || leaving_) return;
    const LevelData* level = dm->Dictionary_LevelData.Find(dm->UserData.CurrentLevelName);
    ButtonData* play = btnPlay.Get();
    if (!level || !IsOpen(*level) || !play || !play->btn.Get() || !play->btn.Get()->interactable()) return;
    dm->SaveUserData(false);
    dm->SaveUserDataLevels(false);
    dm->isContinueLoadLevel = false;
    dm->WaveNumberLoadLevel = 0;
    LoadLevel();
}

void LevelScene::ButtonClick_Continue() {
    DataManager* dm = dataManager.Get();
    if (!dm || leaving_) return;
    const std::string& name = dm->UserData.CurrentLevelName;
    const std::string last = dm->GetLevelSaveName(name) + EngineDefine::LAST_WAVE_SAVEGAME;
    ButtonData* cont = btnContinue.Get();
    if (!dm->CheckPrefs(last) || !cont || !cont->btn.Get() || !cont->btn.Get()->interactable()) return;
    int wave = StoredInteger(dm->LoadPrefs(last, "1"), "the last saved wave of \"" + name + "\"");
    // The wave's save is looked up once more; if it is missing, the method returns before saving
    // or leaving, and the map stays usable.
    if (!dm->CheckPrefs(dm->GetLevelSaveName(name, wave))) return;
    dm->SaveUserData(false);
    dm->SaveUserDataLevels(false);
    dm->isContinueLoadLevel = true;
    dm->WaveNumberLoadLevel = wave;
    LoadLevel();
}

void LevelScene::LoadLevel() {
    // Set before the fade starts, so that further clicks and the per-frame work stop while it
    // runs.
    leaving_ = true;
    if (DataManager* dm = dataManager.Get()) dm->FadeOutMusic();
    FadeToScene(SceneNames::LOAD);
}

void LevelScene::ButtonClick_Leaderboard() {
    DataManager* dm = dataManager.Get();
    if (!dm) return;
    // The table's key is the level name, a space and the difficulty. Without an id, or with an
    // empty one, the call without an id is used.
    const std::string key = dm->UserData.CurrentLevelName + " " + dm->UserData.SelectedDifficulty;
    if (const std::string* id = dm->Dictionary_LeaderBoard.Find(key); id && !id->empty())
        dm->DM_ShowLeaderboard(*id);
    else
        dm->DM_ShowLeaderboard();
}

void LevelScene::ButtonClick_Achivements() {
    if (DataManager* dm = dataManager.Get()) dm->DM_ShowAchievements();
}

void LevelScene::ButtonClick_UpgradeScene() {
    if (leaving_ || !isInit) return;
    // Fading to a scene that cannot load would leave the screen black.
    if (!SceneManager::Exists(SceneNames::UPGRADE)) {
        Log::Warning("level map: there is no \"" + std::string(SceneNames::UPGRADE) + "\" yet; the map stays");
        return;
    }
    leaving_ = true;
    FadeToScene(SceneNames::UPGRADE);
}

// Also reached from Escape in Update. It does not ask for isInit, so the player can leave while
// the map still waits for the cloud.
void LevelScene::ButtonClick_Back() {
    DataManager* dm = dataManager.Get();
    if (!dm || leaving_) return;
    leaving_ = true;
    dm->SaveUserData(false);
    dm->SaveUserDataLevels(false);
    FadeToScene(SceneNames::MENU);
}

// ---- per frame ----

void LevelScene::UnlockCurrentLevel() {
    DataManager& dm = *dataManager.Get();
    LevelData* level = dm.Dictionary_LevelData.Find(dm.UserData.CurrentLevelName);
    if (!level || !level->Status || *level->Status != "close") return;
    level->Status = "open";
    dm.ModifyUserDataLevels = true;
    SelectedLevel(dm.UserData.CurrentLevelName);
    UpdateLevelItems(dm.UserData.CurrentLevelName);
    // The lock is hidden here because UpdateLevelItems does not touch it.
    for (const Ref<MapIconData>& icon : MapIconDataList)
        if (MapIconData* i = icon.Get(); i && i->LevelName == dm.UserData.CurrentLevelName) Show(i->imgLock, false);
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p["UnlockLevel"] = dm.GetLevelNumber(dm.UserData.CurrentLevelName);
    SendEvent("CheatCode", p, Config().le_CheatCode, Config().le_engine_CheatCode);
}

// Follows the order of Init without its waits. The icons are made anew first, because the number,
// names and states of the levels may all have changed with the records.
void LevelScene::ReadRecordsAgain() {
    ++recordsRead_;
    Log::Info("level map: a cloud copy arrived after the wait; the levels are read again");
    CreateIcons();
    Guarded("Line_1", "checking the passage of all levels", [this] { UnlockPass(); });
    Guarded("Line_2", "UpdateLevelItems(null);", [this] { UpdateLevelItems(); });
    SetUpScroller();
    Guarded("Line_4", "SelectedLevel(dataManager.UserData.CurrentLevelName);",
            [this] { SelectedLevel(dataManager.Get()->UserData.CurrentLevelName); });
}

void LevelScene::Update() {
    if (Input::GetKeyUp(KeyCode::Escape) && isStarted()) ButtonClick_Back();
    DataManager* dm = dataManager.Get();
    if (!isInit || !dm || leaving_) return;

    bool gesture = false;
    // Exactly four touches count, and at least one must have begun in this frame, so fingers that
    // stay down do not trigger it again.
    if (Input::touchCount() == 4) {
        bool began = false;
        for (int i = 0; i < 4; ++i) began = began || Input::GetTouch(i).phase == TouchPhase::Began;
        if (began) {
            UnlockCurrentLevel();
            gesture = true;
        }
    }
    // Held keys call this in every frame; once the level is no longer "close" the call returns at
    // once.
    if (gesture || (Input::GetKey(KeyCode::Alpha1) && Input::GetKey(KeyCode::Alpha2) && Input::GetKey(KeyCode::Alpha3) &&
                    Input::GetKey(KeyCode::Alpha4)))
        UnlockCurrentLevel();

    // A cloud copy that arrives after the wait ran out has replaced the records under the map.
    const bool arrived = (dm->CloudStatus_UserData == CLOUD_STATUS::SUCCESS_READ && seenUserData_ != CLOUD_STATUS::SUCCESS_READ) ||
                         (dm->CloudStatus_UserDataLevels == CLOUD_STATUS::SUCCESS_READ &&
                          seenUserDataLevels_ != CLOUD_STATUS::SUCCESS_READ);
    // Noted before the records are read again, so one arrival causes one reading. If both copies
    // arrive in the same frame they share it; in different frames each causes its own.
    seenUserData_ = dm->CloudStatus_UserData;
    seenUserDataLevels_ = dm->CloudStatus_UserDataLevels;
    if (arrived) ReadRecordsAgain();
}

void LevelScene::DumpState(nlohmann::json& fields) const {
    FrontEndScene::DumpState(fields);
    fields["isInit"] = isInit;
    fields["icons"] = MapIconDataList.size();
    fields["recordsReadAgain"] = recordsRead_;
    if (const DataManager* dm = dataManager.Get()) {
        fields["CurrentLevelName"] = dm->UserData.CurrentLevelName;
        fields["SelectedDifficulty"] = dm->UserData.SelectedDifficulty;
    }
    // Tests the locked look first, then disabled, then enabled; an absent button or one with none
    // of these looks gives an empty string.
    auto look = [](const Ref<ButtonData>& ref) -> std::string {
        const ButtonData* b = ref.Get();
        if (!b) return "";
        return b->IsLockLook() ? "locked" : b->IsDisableLook() ? "disabled" : b->IsEnableLook() ? "enabled" : "";
    };
    fields["btnPlay"] = look(btnPlay);
    fields["btnContinue"] = look(btnContinue);
    // The difficulty buttons change only their pictures: the chosen one shows its enabled picture.
    auto highlighted = [](const Ref<ButtonData>& ref) {
        const ButtonData* b = ref.Get();
        const UiImage* image = b ? b->img.Get() : nullptr;
        return image && image->sprite.name == b->imageEnable;
    };
    nlohmann::json difficulty = nlohmann::json::object();
    difficulty["easy"] = highlighted(btnEasy);
    difficulty["medium"] = highlighted(btnMedium);
    difficulty["hard"] = highlighted(btnHard);
    difficulty["nightmare"] = highlighted(btnNightmare);
    fields["difficultyChosen"] = difficulty;
}
