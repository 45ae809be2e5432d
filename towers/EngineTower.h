#pragma once
#include <map>
#include <string>

#include "core/IGameManager.h"
#include "core/IUnitBase.h"
#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "core/TowerData.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class Tower;

// The level's tower manager as far as the towers need it: the tower kinds offered (checked at
// start-up), their templates, the registry of placed units with its naming rule, the selected
// tower and the circle template and canvas parent every tower uses. The tower bar, the panel,
// the placement grid and the drag come with the full manager.
class EngineTower : public Component, public IGameManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    // Takes the tower kinds from the data manager's table, leaving out (logged) each kind whose
    // row a tower cannot be built from.
    void Startup() override;
    void BindToRegistry() override;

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

    void OnDestroy() override;

private:
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
