#pragma once
#include "strikes/StrikeLevelScenes.h"

class EngineShop;

// The game's level scene: the towers, the strikes and the coin shop with its panel and button.
class ShopLevelSceneBuilder : public StrikeLevelSceneBuilder {
protected:
    void AddShop() override;
    void AddPanels(EngineLevel& engine) override;

private:
    // The shop of the scene being built.
    EngineShop* shop_ = nullptr;
};

// Registers the level scenes with their towers, strikes and shop, the tower kinds and the strikes.
void RegisterShopLevelScenes();
