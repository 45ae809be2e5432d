#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/OrderedMap.h"
#include "frontend/FrontEndScene.h"
#include "frontend/UpgradeTreeCheck.h"

class ButtonData;
class GameObject;
class Text;

// The upgrade tree scene: per tower or strike kind a chain of upgrades bought with the stars the
// level awards earn, each once the one before it is bought; the player can take every star back
// with a reset, and the states are stored at once. It returns to the level map.
class EngineUpgrade : public FrontEndScene {
public:
    // The scene's controller, set when it is created.
    static inline Ref<EngineUpgrade> engineUpgrade;

    // The selected upgrade (kind, upgrade key); empty when none.
    std::string TowerSelected, UpgradeSelected;
    // Kind → upgrade key → its button, for the panels' buttons that the tree knows.
    OrderedMap<std::string, OrderedMap<std::string, Ref<ButtonData>>> Dictionary_UpgradeObject;
    Ref<Text> labelStars;
    Ref<Text> labelInfo;
    // Stars left to spend.
    int stars = 0;
    // Shown only while the selection can be bought.
    Ref<GameObject> btnBuy;
    // The three icon sets, as sprite names; each set's map gives the sprite by the upgrades' image name.
    std::vector<std::pair<std::string, std::string>> IconsList_Locked, IconsList_Bought, IconsList_Press;
    std::map<std::string, std::string> Dictionary_IconsList_Locked, Dictionary_IconsList_Bought,
        Dictionary_IconsList_Press;
    // The star prices the price table gives the tree's upgrades, as checked when the scene starts.
    UpgradeTreeCheck::Prices Dictionary_UpgradePrice;
    // Captions and the text key each shows (the kinds' panels among them).
    std::vector<std::pair<Ref<Text>, std::string>> Captions;
    // Set once the scene has started and shown its buttons.
    bool isInit = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Refreshes every upgrade button and the stars caption.
    void UpdateUI();
    // The data manager exists and the tree holds that upgrade.
    bool CheckExistsUpgrade(const std::string& towerName, const std::string& upgradeName) const;
    // The upgrade is the next of its chain ("close") and the stars cover its price.
    bool CheckBuy(const std::string& towerName, const std::string& upgradeName) const;
    // The text of the upgrade's description, or the "UPGRADESCENE_SELECT" text when there is none.
    std::string GetDescriptionText(const std::string& towerName, const std::string& upgradeName) const;
    // The stars spent: the prices of all bought ("open") upgrades of the tree.
    int GetAmountBoughtStar() const;
    // The stars earned: each level's best award.
    int GetStarsEarned() const;
    void ButtonClick_Buy();
    void ButtonClick_Reset();
    void ButtonClick_Back();

    // The pressed icon of an upgrade (empty when it has none).
    std::string PressIcon(const std::string& towerName, const std::string& upgradeName) const;
    void ShowBuy(bool on);
    void ShowInfo(const std::string& text);
    void InitLang();

    void DumpState(nlohmann::json& fields) const override;

    static void Build();

private:
    Routine Init();
    // The upgrade's state; null when the tree or the states lack it.
    const std::string* Status(const std::string& towerName, const std::string& upgradeName) const;
    const int* Price(const std::string& towerName, const std::string& upgradeName) const;
    std::string IconOf(const std::map<std::string, std::string>& icons, const std::string& towerName,
                       const std::string& upgradeName) const;
    // Stores the states; a failure is logged and the scene goes on with what it shows.
    void SaveStates();
    void ClearSelection();
    bool leaving_ = false;
};
