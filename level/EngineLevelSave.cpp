// The per-wave save of the running level and the continue from a saved wave.
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ButtonClickParam.h"
#include "core/DataManager.h"
#include "core/IShopManager.h"
#include "core/IStrikeManager.h"
#include "core/Managers.h"
#include "engine/Culture.h"
#include "engine/DateTime.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/ILevelTowers.h"
#include "level/UiImageFade.h"
#include "level/WaveGenerator.h"

namespace {

// Stores the running level as one document per wave and brings a level back from such a document.
// AutoSave calls SaveGame, which gathers the state through MakeSaveDocument and commits it
// together with its companion keys. LoadGame reads the text under the same key and checks it
// before RestoreSaveDocument touches the level. The saved-waves panel builds its rows from these
// keys, without opening the documents. Choosing a row restores nothing on the spot: it leaves the
// wave number with the data manager and loads the active scene again.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The date shown on the saved-waves panel: the short date of the player's culture, else of the
// invariant culture.
std::string ShortDate(const DateTime& now, const std::string& cultureName) {
    std::optional<Culture> culture = Culture::TryCreate(cultureName);
    // An unknown culture name is no error: the date then takes the invariant form.
    return now.ToString("d", culture ? *culture : Culture::Invariant());
}

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

void SetInteractable(ButtonClickParam* button, bool on) {
    if (!button) return;
    if (Button* b = button->Btn.Get()) b->SetInteractable(on);
}

}  // namespace

// One key per level, without a wave number. Its value is the number of the wave saved last, and
// ButtonClick_GameDeleteWave compares against it. Without a data manager the result is empty.
std::string EngineLevel::LastWaveSaveGameKey(const std::string& LevelName) const {
    DataManager* dm = Managers::dataManager.Get();
    return dm ? dm->GetLevelSaveName(LevelName) + ".lastwavesavegame" : "";
}

void EngineLevel::AutoSave(bool AutoGameSave) {
    if (AutoGameSave) {
        // A failed save must not stop the level; it is told, not hidden.
        try {
            SaveGame(CurrentLevelName, CurrentWave);
        } catch (const std::exception& error) {
            Log::Error("level " + Quoted(CurrentLevelName) + ": the save of wave " + std::to_string(CurrentWave) +
                       " failed (" + error.what() + "); the level goes on without it");
        } catch (...) {
            Log::Error("level " + Quoted(CurrentLevelName) + ": the save of wave " + std::to_string(CurrentWave) +
                       " failed; the level goes on without it");
        }
    }
    // Runs whether or not a save was wanted or succeeded. The log belongs to the wave before the
    // current one: at wave 5 the log of wave 4 is stored, and at wave 1 there is none yet.
    if (CurrentWave > 1) SaveGameLog(CurrentLevelName, CurrentWave - 1);
}

// Only reads the level. A field added here needs its counterpart in RestoreSaveDocument, or a
// continued level loses it.
LevelSaveDocument EngineLevel::MakeSaveDocument() const {
    LevelSaveDocument save;
    DateTime now = DateTime::Now();
    save.ndate = FormatCurrent("{0:yyyy.MM.dd};", now);
    save.ntime = FormatCurrent("{0:hh:mm:ss};", now);
    save.level = CurrentLevelName;
    save.difficulty = SelectedDifficulty;
    save.isPanelShow = isPanelShow;
    save.CurrentWave = CurrentWave;
    save.NextWave = NextWave;
    save.money = GetMoney();
    save.health = GetHealth();
    save.HealthSpent = HealthSpent;
    save.scores = scores;
    save.GamePlayTime = GamePlayTime;
    save.GamePlayCounter = GamePlayCounter;
    // Comes back as ElapsedTimeLevelLoaded, apart from GamePlayTime, which is saved and restored
    // on its own.
    save.time = GetElapsedGameTime();
    save.secondsRemainingToStartWave = secondsRemainingToStartWave;
    if (Camera* camera = CameraMain.Get()) {
        save.cameraPosition = camera->transform().position();
        save.cameraSize = camera->orthographicSize;
    } else if (DataLevel* data = Managers::dataLevel.Get()) {
        // Without a camera the level is seen from its defaults, and a continue starts there.
        save.cameraPosition = data->CameraDefaultPosition;
        save.cameraSize = data->CameraDefaultSize;
    }
    // The shop, the strikes and the towers give their own parts; a manager the scene does not
    // have saves nothing.
    const IShopManager* shop = Managers::engineShop.Get();
    const IStrikeManager* strikes = Managers::engineStrike.Get();
    const ILevelTowers* towers = Managers::levelTowers.Get();
    if (shop) {
        ShopSaveCounters counters = shop->GetShopCounters();
        save.HealthCount = counters.HealthCount;
        save.MoneyCount = counters.MoneyCount;
        save.WeaponCount = counters.WeaponCount;
    }
    if (strikes) save.WeaponBonusCount = strikes->GetWeaponBonusCount();
    save.MoneyTotal = MoneyTotal;
    save.CountBoss = CountBoss;
    if (strikes) save.strikes = strikes->GetStrikes();
    if (towers) save.towers = towers->GetTowers();
    return save;
}

// Reports failure by throwing, both without a data manager and when the store refuses the commit,
// so a caller needs a handler as AutoSave has. A return without an exception does not prove a new
// save: with rewriting off, a wave that is already stored keeps its old document.
void EngineLevel::SaveGame(const std::string& LevelName, int waveNumber) {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) throw std::runtime_error("there is no data manager");
    LevelSaveDocument save = MakeSaveDocument();
    // MakeSaveDocument has filled in the current level's name. The document must carry the name
    // its key is built from, because LoadGame deletes a save whose level differs from the one
    // asked for.
    save.level = LevelName;
    // The text and the date are made before the batch opens, so an exception while making them
    // leaves the stored keys as they were.
    const std::string text = save.Write();
    const std::string date = ShortDate(DateTime::Now(), dm->CurrentCultureName);
    const std::string key = dm->GetLevelSaveName(LevelName, waveNumber);
    if (!DataManager::REWRITE_AUTOSAVE_WAVE && dm->CheckPrefs(key)) return;

    // The document, the record of the last saved wave, the date and the health are one commit:
    // the record never names a save that is not kept, and a save costs the frame one commit.
    SettingsStore::Batch batch(SettingsStore::Current());
    dm->SavePrefs(key, text);
    dm->SavePrefs(LastWaveSaveGameKey(LevelName), std::to_string(waveNumber));
    dm->SavePrefs(key + ".datetime", date);
    if (DataManager::REWRITE_AUTOSAVE_WAVE) {
        // The saves of later waves belong to an earlier play: they stay loadable, but lose their date.
        for (int w = waveNumber + 1; w <= AllWaves; ++w) {
            // Saving wave 4 of 10 removes the dates of waves 5 to 10. Their documents and health
            // keys stay, so their rows remain usable with an empty date.
            std::string later = dm->GetLevelSaveName(LevelName, w) + ".datetime";
            if (dm->CheckPrefs(later)) dm->DeletePrefs(later);
        }
    }
    // Health has a key of its own, like the date, so that the panel can label a row without
    // parsing the whole document.
    dm->SavePrefs(key + ".health", std::to_string(GetHealth()));
    if (!batch.Commit())
        throw std::runtime_error("the settings store did not keep the save document " + Quoted(key) +
                                 " (it stays pending with its companions)");
    // Reached only after a successful commit, so the history lists the saves that the store
    // accepted.
    SaveGameHistory.push_back({waveNumber, Time::fixedStepCount(), Time::frameCount()});
    Log::Info("level " + Quoted(LevelName) + ": wave " + std::to_string(waveNumber) + " saved under " + Quoted(key));
}

bool EngineLevel::LoadGame(int waveNumber) {
    return LoadGame(CurrentLevelName, waveNumber);
}

// Changes nothing in the level until the last check has passed, so false means the level is as it
// was. The stored text fares differently by case: a broken one is kept aside under another key,
// and one of another level or difficulty is deleted.
bool EngineLevel::LoadGame(const std::string& LevelName, int waveNumber) {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return false;
    const std::string key = dm->GetLevelSaveName(LevelName, waveNumber);
    const std::string where = "level " + Quoted(LevelName) + ": saved wave " + Quoted(key);
    if (!dm->CheckPrefs(key)) {
        Log::Warning(where + " is not stored");
        return false;
    }
    // A stored text whose digest does not match is moved aside and reported by LoadPrefs.
    std::string text = dm->LoadPrefs(key, "");
    if (text.empty()) {
        Log::Warning(where + " holds nothing that can be restored");
        return false;
    }

    // Always gives false, so a check can log, keep the text and leave in one return statement.
    auto refuse = [&](const std::string& why) {
        Log::Error(where + ": " + why + "; kept under " + Quoted(key + DataManager::BROKEN_SUFFIX) +
                   " and not used");
        dm->KeepBrokenPrefs(key, text);
        return false;
    };
    LevelSaveDocument save;
    std::string error;
    std::vector<std::string> skippedTowers;
    LevelSaveDocument::ReadResult read = LevelSaveDocument::Read(text, save, error, &skippedTowers);
    if (read == LevelSaveDocument::ReadResult::NotASave) return refuse(error);
    // Comes before the remaining read results are judged. A document of another difficulty is
    // therefore deleted as foreign even if it could not be read in full, instead of being kept as
    // broken.
    if (save.level != LevelName || save.difficulty != SelectedDifficulty) {
        Log::Warning(where + " is a save of level " + Quoted(save.level) + " at difficulty " + Quoted(save.difficulty) +
                     ", not of this level at " + Quoted(SelectedDifficulty) + "; deleted");
        dm->DeletePrefs(key);
        return false;
    }
    if (read != LevelSaveDocument::ReadResult::Read) return refuse(error);
    // A broken tower entry costs that tower, not the player's whole continue.
    for (const std::string& why : skippedTowers) Log::Error(where + ": " + why + "; that tower is skipped");
    if (!save.Check(AllWaves, error)) return refuse(error);
    // The towers are checked together before the first one is restored. A tower refused here
    // refuses the whole save; finding it during the restore would leave a level half old and half
    // new.
    if (const ILevelTowers* towers = Managers::levelTowers.Get())
        for (const TowerSaveRecord& tower : save.towers)
            if (!towers->CheckTower(tower, error)) return refuse("tower \"" + tower.name + "\": " + error);

    RestoreSaveDocument(save);
    isGameLoaded = true;
    Log::Info(where + " restored");
    return true;
}

// Takes the values as they come: the checks are LoadGame's, and a document that has not passed
// them must not arrive here. The counters and the money come before the strikes and towers.
void EngineLevel::RestoreSaveDocument(const LevelSaveDocument& save) {
    // The field is optional. A save without it leaves the panels as they are instead of hiding
    // them.
    if (save.isPanelShow) {
        isPanelShow = *save.isPanelShow;
        ShowPanels(isPanelShow);
    }
    CurrentWave = save.CurrentWave;
    NextWave = save.NextWave;
    HealthSpent = save.HealthSpent;
    scores = save.scores;
    secondsRemainingToStartWave = save.secondsRemainingToStartWave;
    // Zeroed before the saved towers are restored below. Done afterwards, it would wipe out
    // whatever restoring adds to these counters.
    DataManager::NumberOfTower = 0;
    DataManager::NumberOfUnitEnemy = 0;
    DataManager::NumberOfWeapon = 0;
    if (Camera* camera = CameraMain.Get()) {
        camera->orthographicSize = save.cameraSize;
        camera->transform().SetPosition(save.cameraPosition);
    }
    IShopManager* shop = Managers::engineShop.Get();
    IStrikeManager* strikes = Managers::engineStrike.Get();
    ILevelTowers* towers = Managers::levelTowers.Get();
    if (shop) shop->SetShopCounters({save.HealthCount, save.MoneyCount, save.WeaponCount});
    if (strikes) strikes->SetWeaponBonusCount(save.WeaponBonusCount);
    CountBoss = save.CountBoss;
    ElapsedTimeLevelLoaded = save.time;
    SetMoney(save.money);
    SetHealth(save.health);
    // Setting the money counts it into the total like any income; the saved total already has it.
    MoneyTotal = save.MoneyTotal;
    GamePlayCounter = save.GamePlayCounter;
    GamePlayTime = save.GamePlayTime;

    // A strike that cannot be restored is logged and passed over, and the rest of the save still
    // counts. Without a strike manager each saved strike ends up in this warning; the towers below
    // are treated the same way.
    for (const StrikeSaveRecord& strike : save.strikes)
        if (!strikes || !strikes->RestoreStrike(strike))
            Log::Warning("level " + Quoted(CurrentLevelName) + ": the saved strike kind " + Quoted(strike.name) +
                         " is not one of this level; skipped");
    for (const TowerSaveRecord& tower : save.towers)
        if (!towers || !towers->RestoreTower(tower))
            Log::Warning("level " + Quoted(CurrentLevelName) + ": the saved tower kind " + Quoted(tower.name) +
                         " is not one of this level; skipped");
}

// For the value 5 and the text "Wave" this gives "Wave 5", or "5 Wave" when the data manager
// converts the language's text. Without a data manager the first form is used.
std::string EngineLevel::SavedWaveLabel(const char* key, const std::string& value) const {
    const bool rightToLeft = Managers::dataManager && Managers::dataManager->isConvertLanguageText;
    return rightToLeft ? value + " " + GetLangText(key) : GetLangText(key) + " " + value;
}

// Makes one row per wave, stored or not, and adds it to the list that UpdateUIButtonGameLoad
// refreshes. It does not empty that list first, so it is meant to run once per level.
void EngineLevel::ButtonGameLoadWaveInit() {
    DataManager* dm = Managers::dataManager.Get();
    if (ButtonClickGameWaveTemplate.empty() || !dm) return;
    if (!Templates::Exists(ButtonClickGameWaveTemplate)) {
        Log::Error("level " + Quoted(CurrentLevelName) + ": the saved-waves panel's row template " +
                   Quoted(ButtonClickGameWaveTemplate) + " is not registered; the panel stays empty");
        return;
    }
    DataLevel* data = Managers::dataLevel.Get();
    const int waves = data ? data->CountWaves : AllWaves;
    // The rows' actions hold this reference instead of a bare pointer. A click that comes after
    // the level is gone then finds null and does nothing.
    Ref<EngineLevel> self = this;
    for (int w = 1; w <= waves; ++w) {
        GameObject* item = Templates::Instantiate(ButtonClickGameWaveTemplate, {0, 0}, 0);
        if (!item) continue;
        if (GameObject* content = hud.ContentGameLoadWave.Get()) item->transform().SetParent(&content->transform(), false);
        item->transform().SetLocalScale({1, 1});
        ButtonClickParam* button = item->GetComponent<ButtonClickParam>();
        if (!button) continue;
        const std::string key = dm->GetLevelSaveName(CurrentLevelName, w);
        // Each road has its own generator, so the flags are gathered over all roads before the
        // icons are set: one road with an air wave is enough. The icons are only switched on here,
        // so the row template has to bring them switched off.
        bool air = false, sea = false;
        for (const auto& [road, generator] : _DictionaryWaveGeneratorList)
            if (WaveGenerator* g = generator.Get()) {
                air = air || g->CheckExistWave(w, PATH_TYPE::AIR);
                sea = sea || g->CheckExistWave(w, PATH_TYPE::SEA);
            }
        if (UiImage* icon = button->ImgLeftTop.Get(); icon && air) icon->gameObject()->SetActive(true);
        if (UiImage* icon = button->ImgLeftBottom.Get(); icon && sea) icon->gameObject()->SetActive(true);
        SetText(button->Label, SavedWaveLabel("WAVE", std::to_string(w)));
        SetText(button->LabelBottom, dm->LoadPrefs(key + ".datetime", ""));
        std::string health = dm->LoadPrefs(key + ".health", "");
        SetText(button->LabelTop, health.empty() ? "" : SavedWaveLabel("HEALTH", health));
        // The document alone decides whether a row can be clicked. A save that has lost its date
        // to an earlier wave's new save can still be loaded and deleted.
        const bool stored = dm->CheckPrefs(key);
        // Besides serving the click, the wave number kept here is what UpdateUIButtonGameLoad
        // builds the row's key from.
        button->Param1 = w;
        button->btnClickAction1 = [self](int wave) {
            if (EngineLevel* l = self.Get()) l->ButtonClick_GameLoadWave(wave);
        };
        SetInteractable(button, stored);
        if (ButtonClickParam* remove = button->ButtonClickOptions.Get()) {
            SetInteractable(remove, stored);
            remove->Param1 = w;
            remove->btnClickAction1 = [self](int wave) {
                if (EngineLevel* l = self.Get()) l->ButtonClick_GameDeleteWave(wave);
            };
        }
        ButtonClickGameLoadWaveList.push_back(button);
    }
}

void EngineLevel::UpdateUIButtonGameLoad() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    for (const Ref<ButtonClickParam>& ref : ButtonClickGameLoadWaveList) {
        ButtonClickParam* button = ref.Get();
        if (!button) continue;
        const std::string key = dm->GetLevelSaveName(CurrentLevelName, button->Param1);
        const bool stored = dm->CheckPrefs(key);
        SetInteractable(button, stored);
        SetInteractable(button->ButtonClickOptions.Get(), stored);
        std::string date, health;
        // Without a document both texts go blank, even if a date or health key were still stored,
        // so a row never shows figures for a save that cannot be loaded.
        if (stored) {
            date = dm->LoadPrefs(key + ".datetime", "");
            health = dm->LoadPrefs(key + ".health", "");
        }
        SetText(button->LabelBottom, date);
        SetText(button->LabelTop, health.empty() ? "" : SavedWaveLabel("HEALTH", health));
    }
}

void EngineLevel::ButtonClick_GameLoad() {
    Button* load = hud.Button_LoadGame.Get();
    // The handler can also be called by something other than a click, so the button's disabled
    // state is checked here too.
    if (!load || !load->interactable()) return;
    if (GameObject* panel = hud.PanelGameLoadWave.Get(); panel && !panel->activeSelf()) panel->SetActive(true);
}

void EngineLevel::ButtonClick_GameLoad_Back() {
    if (GameObject* panel = hud.PanelGameLoadWave.Get(); panel && panel->activeSelf()) panel->SetActive(false);
}

void EngineLevel::ButtonClick_GameLoadWave(int waveNumber) {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    // The request has to be in place before the transition starts, since this level object goes
    // away with its scene. The three saves below write it and the other pending data before the
    // fade.
    dm->isContinueLoadLevel = true;
    dm->WaveNumberLoadLevel = waveNumber;
    dm->SaveAdsData();
    SettingsStore::Current().Save();
    dm->SaveUserData(false);
    IFadeImage* fade = nullptr;
    // The fade needs its component on the black image, which is added on first use. Without an
    // image the transition is started with a null fade.
    if (UiImage* image = hud.ImageBlackBackground.Get()) {
        fade = image->GetComponent<UiImageFade>();
        if (!fade) fade = image->gameObject()->AddComponent<UiImageFade>();
    }
    StartRoutine(DataManager::FadeTransitionScene(fade, 1, SceneManager::ActiveSceneName()));
    // Set directly instead of through ButtonClick_PAUSE: the toggle would set a level running that
    // is already paused, as it is when the panel was opened from a pause.
    isPause = true;
    // Nothing of the level may go on while it fades out to be loaded again.
    Managers::isGameWork();
}

void EngineLevel::ButtonClick_GameDeleteWave(int waveNumber) {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    const std::string key = dm->GetLevelSaveName(CurrentLevelName, waveNumber);
    // Each key is tested for itself, because a save may lack its date.
    for (const std::string& k : {key, key + ".datetime", key + ".health"})
        if (dm->CheckPrefs(k)) dm->DeletePrefs(k);
    const std::string last = LastWaveSaveGameKey(CurrentLevelName);
    // The record of the last saved wave goes only if it names this wave: with "7" stored, deleting
    // wave 5 leaves it alone and deleting wave 7 removes it. No earlier wave takes its place.
    if (dm->CheckPrefs(last) && dm->LoadPrefs(last, "0") == std::to_string(waveNumber)) dm->DeletePrefs(last);
    const std::string log = dm->GetLevelLogName(CurrentLevelName, waveNumber);
    if (dm->CheckPrefs(log)) dm->DeletePrefs(log);
    UpdateUIButtonGameLoad();
}

void EngineLevel::DumpSaveState(nlohmann::json& fields) const {
    fields["isPanelShow"] = isPanelShow;
    fields["CountBoss"] = CountBoss;
    fields["GamePlayTime"] = GamePlayTime;
    fields["ElapsedTimeLevelLoaded"] = ElapsedTimeLevelLoaded;
    // Without a camera the entry is left out rather than filled with zeros, which would look like
    // a real position.
    if (Camera* camera = CameraMain.Get())
        fields["camera"] = {{"x", camera->transform().position().x},
                            {"y", camera->transform().position().y},
                            {"size", camera->orthographicSize}};
    nlohmann::json saves = nlohmann::json::array();
    for (const SaveGameRecord& r : SaveGameHistory)
        saves.push_back({{"wave", r.wave}, {"fixedStep", r.fixedStep}, {"frame", r.frame}});
    fields["wavesSaved"] = saves;
    fields["GameLogLines"] = GameLogList.size();
    fields["GameLogList"] = GameLogList;
    fields["GameLogGroups"] = Dictionary_GameLogGroupList.size();
}
