#pragma once
#include <string>

class SpriteLibrary;

// The shop's pictures, painted by code: the window, the tabs, the item cards in their three looks,
// the icon of every shop key in colour and in grey, the close button and the shop button of the
// level display.
class ShopPictures {
public:
    static constexpr const char* Window = "shop_window";
    static constexpr const char* TabCurrent = "shop_tab_current";
    static constexpr const char* TabOther = "shop_tab_other";
    static constexpr const char* Close = "shop_close";
    static constexpr const char* ShopButton = "shop_button";
    static constexpr const char* Coin = "shop_coin";

    // A card's plate in a look: "enabled", "disabled" or "locked".
    static std::string Card(const std::string& look);
    // The free-coins card's plate in a look.
    static std::string CoinCard(const std::string& look);
    // A shop key's icon, in colour or in grey.
    static std::string Icon(const std::string& key, bool grey);
    // Registers the pictures (painted when first asked for) and the icons of the keys given.
    static void Register(SpriteLibrary& library);
    static void RegisterIcon(SpriteLibrary& library, const std::string& key);
};
