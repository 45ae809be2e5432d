/*
 * Adds the coin shop to the strike level scene: AddShop creates the shop and keeps it in shop_,
 * which AddPanels needs, so AddShop has to run first.
 */
#include "frontend/ShopLevelScenes.h"

#include <memory>

#include "frontend/EngineShop.h"
#include "frontend/ShopPanel.h"
#include "strikes/StrikeTemplates.h"
#include "towers/TowerTemplates.h"

void ShopLevelSceneBuilder::AddShop() {
    shop_ = CreateTagged<EngineShop>("EngineShop");
}

void ShopLevelSceneBuilder::AddPanels(EngineLevel& engine) {
    StrikeLevelSceneBuilder::AddPanels(engine);
    if (shop_) ShopPanel::Build(engine, *shop_);
}

void RegisterShopLevelScenes() {
    RegisterLevelScenes(std::make_shared<ShopLevelSceneBuilder>());
    RegisterTowerKinds();
    RegisterStrikes();
}
