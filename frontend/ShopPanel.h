#pragma once
#include <string>
#include <vector>

class EngineLevel;
class EngineShop;

// Builds the shop over the level display: the shop button in the upper bar ("Get weapons", the
// level's Button_GetWeapon with label_ButtonShop, pulsing until the shop is first opened), the
// dark background (BlackBG) that closes the shop when tapped, and the panel (Panel_Shop) with its
// two tabs, the coin balance, the close button, the store page with one card per item (icon,
// name, items per purchase, price and action) and the get-coins page with the free-coins card.
// With canvas animation the panel slides in and out by the display animator's "isPanelShop".
class ShopPanel {
public:
    static void Build(EngineLevel& level, EngineShop& shop);
    // The item keys of the store page, in its order, and the rows of the get-coins page.
    static const std::vector<std::string>& StoreKeys();
    static const std::vector<std::string>& CoinKeys();
};
