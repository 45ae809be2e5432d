#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/CloudStatus.h"
#include "frontend/FrontEndScene.h"

class AudioSource;
class ButtonData;
class GridLayoutGroup;
class HorizontalScrollSnap;
class MapIconData;
class RectTransform;
class Text;

// The level map: one icon per level of the player's progress on a paged strip, each open one with
// the record of the selected difficulty and a medal per difficulty; four difficulty buttons; Play
// from the start or Continue from the last saved wave, both through the loading scene; the
// leaderboards, the achievements, the upgrade tree and the way back to the menu.
class LevelScene : public FrontEndScene {
public:
    // The template of one level icon (a scene builder that makes its objects and its MapIconData).
    std::string LevelIconTemplate = "LevelIcon";
    Ref<RectTransform> ContentObject;
    Ref<GridLayoutGroup> ContentGrid;
    Ref<HorizontalScrollSnap> PanelScroll;
    Ref<Text> label_Back, label_Play, label_Continue, label_Upgrade, label_Easy, label_Medium, label_Hard,
        label_Nightmage, label_Leaderboard, label_Achivements;
    std::string sprite_AwardBlood, sprite_AwardSilver, sprite_AwardGold;
    // The level pictures the scene carries, by sprite name.
    std::vector<std::string> sprite_MapIcon;
    std::map<std::string, std::string> Dictionary_spriteMapIcon;
    std::vector<Ref<MapIconData>> MapIconDataList;
    static constexpr float WIDTH_LEVEL_ITEM = 400;
    static constexpr float HEIGHT_LEVEL_ITEM = 284;
    Ref<ButtonData> btnEasy, btnMedium, btnHard, btnNightmare, btnPlay, btnContinue, btnLeaderboard, btnAchivements;
    bool isInit = false;
    Ref<AudioSource> MusicFx;

    // Seconds of real time the map waits for each of the two documents' cloud reading, and again
    // for their saving, before it shows the levels.
    static constexpr float CLOUD_WAIT_SECONDS = 1;

    void Start() override;
    void Update() override;

    void ButtonClick_Back();
    void ButtonClick_EASY();
    void ButtonClick_MEDIUM();
    void ButtonClick_HARD();
    void ButtonClick_NIGHTMARE();
    void ButtonClick_PlayGame();
    void ButtonClick_Continue();
    void ButtonClick_Leaderboard();
    void ButtonClick_Achivements();
    void ButtonClick_UpgradeScene();

    void InitLang();
    // Refreshes the icons of all levels (levelNameItem empty) or of one.
    void UpdateLevelItems(const std::string& levelNameItem = "");
    void SelectedLevel(const std::string& levelName);
    // The scroller's report: the icon at a 1-based position.
    void SelectedLevel(int currentItem);
    void LoadLevel();

    // A stored number of the level records (a score, a last wave): its integer, or 0 (logged with
    // what it is) when it is not one.
    static int StoredInteger(const std::string& text, const std::string& what);
    // The width of the strip's content for n levels: n × 400 + 2.7 × (0 + 1 + ... + (n − 1)).
    static float ContentWidth(int levels);

    void DumpState(nlohmann::json& fields) const override;

    static void Build();
    // Registers the icon template.
    static void RegisterTemplates();

private:
    Routine Init();
    Routine WaitForCloud(CLOUD_STATUS& state);
    void CreateIcons();
    void UnlockPass();
    void SetUpScroller();
    void SetDifficulty(const char* difficulty);
    // Runs one set-up step; a failure is reported as "Exception_LevelScene" and the set-up goes on.
    template <class F>
    void Guarded(const char* key, const char* text, F&& step);
    // The records again, after a cloud answer that came once the waits had run out.
    void ReadRecordsAgain();
    void UnlockCurrentLevel();

    int startPage_ = 0;
    bool leaving_ = false;
    CLOUD_STATUS seenUserData_ = CLOUD_STATUS::UNKNOWN;
    CLOUD_STATUS seenUserDataLevels_ = CLOUD_STATUS::UNKNOWN;
    int recordsRead_ = 0;
};
