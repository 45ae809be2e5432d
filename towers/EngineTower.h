#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/IUnitBase.h"
#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "core/TowerData.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/input/Vec3.h"
#include "level/ILevelTowers.h"

class Tower;
class RectTransform;
class Text;
class UiImage;
class Button;
class ButtonData;
class Slider;
class Toggle;

// The level's tower manager: the tower kinds offered and their templates, the registry of placed
// units with its naming rule, the buy buttons of the tower bar and their money states, the
// placement grid and its test, buying by drag-to-place, and the selected tower.
class EngineTower : public Component, public ILevelTowers, public RegistryEntry {
public:
    // The voice spacing of the panel, in seconds of unscaled time.
    static constexpr float MinVOICE_UPDATE = 0.3f;
    static constexpr float MinVOICE_HELLFIRE = 0.3f;

    ManagerStatus status() const override { return status_; }
    // Takes the tower kinds from the data manager's table (leaving out, logged, each kind whose
    // row a tower cannot be built from), binds and prices their buy buttons, locks those the
    // level does not offer, sets them by the money and hides the right panel.
    void Startup() override;
    void BindToRegistry() override;
    void DumpState(nlohmann::json& fields) const override;
    // Fills Managers::levelTowers.
    void Awake() override;

    // ---- the tower manager as the level engine reaches it ----
    bool HasTowers() const override { return !Dictionary_RuntimeTower.empty(); }
    void OnMapPress() override;
    void CreditTowerDamage(Tower& tower, float dealt) override;
    std::vector<TowerSaveRecord> GetTowers() const override;
    // Every saved tower may be tried: the restore checks each record itself and skips, logged,
    // one that cannot stand.
    bool CheckTower(const TowerSaveRecord& record, std::string& error) const override;
    bool RestoreTower(const TowerSaveRecord& record) override;
    void ReplayBuild(const std::string& kind, Vec2 point) override;
    void ReplayTowerCommand(const std::string& command, const std::string& kind, Vec2 point, int slot) override;

    // The right tower panel and its list; on a notched screen the panel is 300 wide and the list
    // sits at x = -173.6.
    Ref<RectTransform> RT_Panel_Right;
    Ref<RectTransform> RT_Panel_Right_List;
    // The shake gesture's threshold (squared by the start-up) and its low-pass filter.
    float shakeDetectionThreshold = 2.0f;
    float lowPassFilterFactor = 1.0f / 30;
    Vec3 lowPassValue{};
    Vec3 acceleration{};
    Vec3 deltaAcceleration{};
    // The template names of the tower kinds, each named by its kind. Empty: every kind of the
    // tower table that has a template of its own name.
    std::vector<std::string> TOWER_TEMPLATE;
    // The data manager's language table, taken by the start-up.
    const OrderedMap<std::string, std::string>* Dictionary_Lang = nullptr;
    // The buy buttons of the tower bar, each named by the kind it buys and carrying a ButtonData.
    std::vector<Ref<GameObject>> ButtonTowerObjects;
    // The screen panels over which no tower is dropped ("Panel_Strike" and "Panel_Down_Towers").
    std::vector<Ref<UiImage>> ImageUIPanel;
    // Captions of the panel's controls; the start-up fills the target-mode captions and sets the
    // font shadows of those that carry two.
    Ref<Text> labelOptimal, labelNearestTower, labelNearestPath, labelStrong, labelWeak;
    Ref<Text> labelSale, labelUpgrade, labelActivate;
    // The placement grid (1024 x 1024 bits, 16 cells per world unit, least significant bit first).
    std::string BitsGridByteArray;
    // The player's shake option, the shake cooldown and the last voices of the panel (0: never).
    bool EnableShake = true;
    float startSnake = 0;
    float lastTimeVOICE_UPDATE = 0;
    float lastTimeVOICE_HELLFIRE = 0;

    // Kind name → tower record: the kinds the level can offer.
    OrderedMap<std::string, TowerData> Dictionary_TowerData;
    // Kind name → the name of the template a tower of that kind is made from.
    OrderedMap<std::string, std::string> Dictionary_TowerTemplate;
    // Every placed tower and every lightning fireball, by unique name. A unit leaves it when it is
    // sold or ends, and at the latest when it is destroyed.
    OrderedMap<std::string, IUnitBase*> Dictionary_RuntimeTower;
    // The tower whose circles (and panel) are shown, or none.
    Ref<Tower> selectedTower;
    // The template of the line-drawn circle every tower clones for its circles.
    std::string RadarLineTowerTemplate = "RadarLineTower";
    // The parent of the towers' small world canvases; none puts them at the root.
    Ref<GameObject> CanvasMap;

    // The icons of the target-priority slots, by target kind (sprite names).
    std::string spriteTargetIconAir = "tower_target_air";
    std::string spriteTargetIconSea = "tower_target_sea";
    std::string spriteTargetIconGround = "tower_target_ground";
    std::map<SEARCH_TARGET_PRIMARY, std::string> _DictionarySpriteTargetPriority;
    // The icon of a priority slot's kind; empty (a blank slot) for a kind without an icon, such
    // as an empty slot or a kind that selects no enemies.
    std::string TargetPriorityIcon(SEARCH_TARGET_PRIMARY kind) const;

    // Names a unit after its object and the shared counter (raised first), renames the object,
    // registers it; a tower that is not restored from a save is then charged, finished and put
    // under construction; its circles are shown with isShowRadar, hidden otherwise.
    void TowerCreateHandler(IUnitBase* unitItem, bool isShowRadar);
    // Takes a unit out of the registry; nothing for a unit that is not registered.
    void TowerRemoveHandler(IUnitBase* unitItem);
    // A tap on a tower: selects it (not while the level is lost or in its options).
    void TowerButtonClickHandler(IUnitBase* towerItem);
    // A tower's construction or upgrade has finished.
    void TowerUpgradeCompleteHandler(IUnitBase* towerItem);
    // A tower's hell fire changed state.
    void TowerHellFireStatusHandler(IUnitBase* towerItem);
    // Hell fire of every ready, working tower of a kind that has a live target.
    void GlobalHellFire(const std::string& towerName);
    // Hell fire of the selected tower when it is ready.
    void ButtonClick_HellFire();

    // ---- buy buttons ----
    // Each priced, unlocked buy button enabled when the level money reaches its kind's price,
    // disabled otherwise; locked buttons stay locked.
    void InitButtonTowers();
    // The level engine's call after every money change.
    void EventChangeMoney() override;
    // The panel's captions and font shadows.
    void InitLang();

    // ---- the right panel's switch ----
    // Hides the right tower panel and deselects the selected tower unless it is being built,
    // upgraded or placed.
    void rightPanelHide();
    // Whether the right tower panel is shown.
    bool rightPanelIsEnable() const;

    // ---- placement grid ----
    // Copies the level data's grid; called once by the level's set-up.
    void InitGridMap() override;
    // The bit of the cell at cell coordinates (cx, cy), each cut toward zero; false for a cell
    // outside the 1024 x 1024 grid or past the grid's data.
    bool CheckGridArray(float x, float y) const;
    // The placement test of a tower at its logical position: the panels under the pointer (with
    // isCheckPanel), the grid under its centre and eight points of its footprint, and the spacing
    // to every other tower. Colours the tower's circles by the result.
    bool CheckSetTowerOnMap(Tower* tower, bool isCheckPanel);
    // Whether the pointer is over the strike panel or the tower bar (only with canvas animation
    // on); the point is not read.
    bool CheckContainsPanelWeapon(Vec2 cPoint) const;
    // The grid's cell coordinates of a world position for a map size.
    static Vec2 GridCell(Vec2 position, Vec2 mapSize);
    // The screen position of the pointer: the first touch's, else the mouse's.
    static Vec2 PointerScreenPosition();

    // ---- buying ----
    // Starts dragging a new tower of a kind when its buy button is interactable, no drag of the
    // kind runs and the money reaches its price.
    void ButtonClick_TOWER_BUY(const std::string& towerName);
    // The drag of a bought tower: it follows the pointer while a number key or the pointer is
    // held and is placed (charged) or thrown away on the release.
    Routine RoutineCreatedTower(std::string towerName);
    // Whether any of the keys 1 to 8 (main row or keypad) is held.
    static bool NumberKeyHeld();

    // ==== the tower panel: selection, target controls, keys, shake and group hell fire ====
    // (its methods are in EngineTowerPanel.cpp)

    // The selected tower's name and value lines.
    Ref<Text> labelTowerName, labelTowerInfo;
    // The five target-mode buttons: only the selected tower's mode is interactable.
    Ref<Button> button_Optimal, button_Strong, button_NearestTower, button_NearestPath, button_Weak;
    // The upgrade, hell-fire and sale buttons.
    Ref<ButtonData> button_Upgrade, button_HellFire, button_Sale;
    // The automatic hell-fire switch of the selected tower.
    Ref<Toggle> CheckBoxAutoHellFire;
    // The upgrade percent and its bar (the bar may be absent).
    Ref<Text> labelProgressUpgrade;
    Ref<Slider> progressUpgrade;
    // The target-priority slots; slot i shows the icon of the tower's priority entry i.
    std::vector<Ref<ButtonData>> BtnTargetPriorityList;

    // A tap on a tower opens the panel; money changes and the towers' state changes refresh it.
    // Fills the panel from the selected tower and shows it (not during the action-log replay).
    void ShowTowerInfo();
    // Shows the right tower panel.
    void rightPanelShow();
    // The target modes of the selected tower (the panel's buttons, the Q key and the replay).
    void ButtonClick_Optimal();
    void ButtonClick_NearestTower();
    void ButtonClick_NearestPath();
    void ButtonClick_Strong();
    void ButtonClick_Weak();
    // Advances one priority slot of the selected tower to the next target kind.
    void ButtonClick_TowerChangePriorityTargetType(int numberPriority);
    // Buys the selected tower's next stage: only while it works, is below its last stage, is not
    // in its hell-fire burst and the money covers the price.
    void ButtonClick_Upgrade();
    // Sells the selected tower while it works.
    void ButtonClick_Sale();
    // Copies the panel's switch into the selected tower's automatic hell fire.
    void ButtonClick_CheckBoxAutoHellFire();
    // The panel's two live labels: the hell-fire reload and the upgrade progress.
    void updateHellFireLabel();
    void updateProgressBarUpgrade();
    // The per-frame step: the shake gesture, the live labels and the keys.
    void Update() override;
    // One frame of the shake detection with the device's acceleration: hell fire of every ready
    // tower with a live target when the change is strong enough and the cooldown has run out.
    void ShakeStep(Vec3 deviceAcceleration, float unscaledDeltaTime);
    // The target mode after a mode, in the Q key's cycle.
    static SEARCH_TARGET_TYPE NextTargetMode(SEARCH_TARGET_TYPE mode);

    void OnDestroy() override;

private:
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
