#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineDefine.h"
#include "core/StrikeSaveRecord.h"
#include "engine/Math.h"

// One placed tower in a level save.
struct TowerSaveRecord {
    // The tower's kind (UnitName).
    std::string name;
    UnitStatus status = UnitStatus::Working;
    float UpgradeTimeLeft = 0;
    int UpgradeStage = 0;
    float ReloadHellFireTimeLeft = 0;
    float DamageLog = 0;
    float reloadCount = 0;
    SEARCH_TARGET_TYPE typeSearchTarget = SEARCH_TARGET_TYPE::OPTIMAL;
    // The target priority list. Written: the names of the entries that are not UNKNOWN. Read:
    // one entry per blank-separated part, empty where the part is empty (that entry is left as
    // the tower's template has it); restored only when it is as long as the tower's list.
    std::vector<std::optional<SEARCH_TARGET_PRIMARY>> SearchTargetTypeList;
    // The tower's logical position.
    Vec2 position;
    // The mount's rotation about the screen axis, when the tower has a mount.
    std::optional<float> MountEulerAngles;
    // The logical heading VirtualAngle, when the tower has a tower sprite.
    std::optional<float> angle;
    bool AutoHellFire = false;
    friend bool operator==(const TowerSaveRecord&, const TowerSaveRecord&) = default;
};

// The save of a level at the start of a wave: the XML document stored per level, difficulty and
// wave, as values. Everything the level needs to be rebuilt between two waves; no enemy, shell
// or effect, since a save is only taken when none is alive.
struct LevelSaveDocument {
    // Local date and time of the save, as written ("2024.03.05;", "02:07:09;"); never read back.
    std::string ndate;
    std::string ntime;
    std::string level;
    std::string difficulty;
    // Whether the head-up panels were shown; a save without it leaves the panels as they are.
    std::optional<bool> isPanelShow;
    int CurrentWave = 1;
    int NextWave = 1;
    int money = 0;
    int health = 0;
    int HealthSpent = 0;
    int scores = 0;
    float GamePlayTime = 0;
    int GamePlayCounter = 0;
    // The level's elapsed game time in seconds.
    float time = 0;
    int secondsRemainingToStartWave = 5;
    Vec2 cameraPosition;
    float cameraSize = 10;
    // The shop's counters and the strike manager's dropped-bonus count.
    int HealthCount = 0;
    int MoneyCount = 0;
    int WeaponCount = 0;
    int WeaponBonusCount = 0;
    int MoneyTotal = 0;
    int CountBoss = 0;
    std::vector<StrikeSaveRecord> strikes;
    std::vector<TowerSaveRecord> towers;

    // The document's text: an XML declaration and the root "item" with its attributes in their
    // fixed order, then one "strike" element per kind and one "tower" element per tower,
    // indented. Integers plain, decimals in the invariant form, flags "True" and "False".
    std::string Write() const;
    // How far a text reads as a save.
    enum class ReadResult {
        // Not XML, or no "item" element: nothing was read.
        NotASave,
        // "level" and "difficulty" were read, but a required value is missing or a value does
        // not read (an unknown name of a status, a targeting mode or a target kind, a flag other
        // than True or False in any case).
        BadValue,
        Read,
    };
    // Reads a document's text into `save`, with the reason in `error` when it is not Read.
    // Optional attributes that are absent take their defaults; the counters are 0 also when they
    // are no whole number, as older saves may hold.
    static ReadResult Read(std::string_view text, LevelSaveDocument& save, std::string& error);
    // The same for a continue: a "tower" element that does not read or fails CheckTower is left
    // out instead of failing the whole text; the reason for each goes to `skippedTowers`, and
    // the other towers are read.
    static ReadResult Read(std::string_view text, LevelSaveDocument& save, std::string& error,
                           std::vector<std::string>* skippedTowers);
    // Whether the values can be restored into a level of `allWaves` waves: the waves between 1
    // and allWaves, money, score and the counters not negative, health above 0, the countdown
    // between 0 and its default, the camera size above 0, a known difficulty, strike charge levels
    // not negative, tower stages from -1, tower damage totals not negative and tower states that a
    // placed tower can have. False with the first fault in `error`. Where a tower stands is for
    // the tower manager to judge.
    bool Check(int allWaves, std::string& error) const;
    // The towers' part of Check for one tower (the `index`-th of the document): a stage from -1,
    // a damage total not negative and a state that a placed tower can have.
    static bool CheckTower(const TowerSaveRecord& tower, int index, std::string& error);

    friend bool operator==(const LevelSaveDocument&, const LevelSaveDocument&) = default;
};

// Member names of the enumerations a save holds, and back; nothing for an unknown name.
const char* UnitStatusName(UnitStatus value);
std::optional<UnitStatus> UnitStatusFromName(std::string_view name);
const char* SearchTargetTypeName(SEARCH_TARGET_TYPE value);
std::optional<SEARCH_TARGET_TYPE> SearchTargetTypeFromName(std::string_view name);
const char* SearchTargetPrimaryName(SEARCH_TARGET_PRIMARY value);
std::optional<SEARCH_TARGET_PRIMARY> SearchTargetPrimaryFromName(std::string_view name);
