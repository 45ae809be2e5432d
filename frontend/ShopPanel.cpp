/*
 * Builds the shop's interface in code under a level's display canvas and wires it to EngineShop.
 * Build makes the bar button, the dark background and the panel with its two tabs, and hands the
 * created objects to the level's hud and to the shop. Clicks go back to the shop through Call, and
 * each card carries its key into the handler. Showing and hiding is left to the canvas animator,
 * whose tracks find the background and the panel by object name.
 */
#include "frontend/ShopPanel.h"

#include <functional>

#include "core/AnimateColorImage.h"
#include "core/ButtonData.h"
#include "core/UIAnimationEvent.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "frontend/EngineShop.h"
#include "frontend/ShopPictures.h"
#include "level/EngineLevel.h"

namespace {

const Color kGold{1.f, 0.84f, 0.3f, 1};
const Color kWhite{0.97f, 0.97f, 0.95f, 1};
const Color kDim{0.62f, 0.62f, 0.6f, 1};

// The panel's place when shown and when slid away below the screen.
const Vec2 kPanelShown{0, -14};
// With the canvas-centred anchor, the 560 high panel has its top edge at -760 + 280 = -480 here.
const Vec2 kPanelHidden{0, -760};
constexpr float kSlideSeconds = 0.25f;
constexpr float kBackgroundAlpha = 0.6f;
// The store page's grid: five cards a row.
constexpr int kColumns = 5;
const Vec2 kCardSize{172, 128};
constexpr float kCardGap = 8;

// Both anchors sit on one point, so size is the real size and at is the offset from that point to
// the pivot. Callers that want a stretched box move anchorMax afterwards.
RectTransform* Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return rt;
}

// Returns the image so that callers can switch off its raycastTarget when it is mere decoration on
// a button.
UiImage* Picture(RectTransform* rt, const std::string& sprite, Color color = Color::White()) {
    auto* image = rt->gameObject()->AddComponent<UiImage>();
    image->sprite = sprite;
    image->color = color;
    return image;
}

// Creates the text without any content. It ignores the pointer, so a label on a button does not
// take the button's clicks.
Text* Label(RectTransform* rt, float size, Color color, TextAnchor alignment) {
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = size;
    text->color = color;
    text->alignment = alignment;
    text->bold = true;
    text->raycastTarget = false;
    auto* shadow = rt->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = Color(0, 0, 0, 0.8f);
    shadow->effectDistance = {1, -1};
    return text;
}

// A call of the shop while the shop is there.
std::function<void()> Call(EngineShop& shop, std::function<void(EngineShop&)> action) {
    // Captured as a Ref because the buttons keep this function: if the shop is destroyed first,
    // the click finds null and does nothing, where a captured reference would dangle.
    Ref<EngineShop> target = &shop;
    return [target, action] {
        if (EngineShop* s = target.Get()) action(*s);
    };
}

// One shop card: the plate in three looks, the icon, the name, the items per purchase, the
// price and the action. Its object is named by its key.
ButtonData* Card(EngineShop& shop, Transform& parent, const std::string& key, Vec2 at, Vec2 size, bool coinRow) {
    // Anchored to the middle of the parent's top edge, so at is the card's centre with y counted
    // downwards as negative.
    RectTransform* rt = Box(key, parent, {0.5f, 1}, {0.5f, 0.5f}, at, size);
    GameObject* object = rt->gameObject();
    const std::string look = coinRow ? ShopPictures::CoinCard("disabled") : ShopPictures::Card("disabled");
    UiImage* plate = Picture(rt, look);
    auto* button = object->AddComponent<Button>();
    // The card's looks come from the pictures and colours in ButtonData, so the button applies no
    // transition of its own.
    button->transition = Selectable::Transition::None;
    // The key is copied into the handler, which therefore does not depend on the caller's string.
    if (coinRow) button->onClick.AddListener(Call(shop, [key](EngineShop& s) { s.ButtonClick_BuyCoins(key); }));
    else button->onClick.AddListener(Call(shop, [key](EngineShop& s) { s.ButtonClick_BuyWeapons(key); }));

    auto* data = object->AddComponent<ButtonData>();
    data->btn = button;
    data->img = plate;
    data->imageEnable = coinRow ? ShopPictures::CoinCard("enabled") : ShopPictures::Card("enabled");
    // A new card starts in the disabled look, as does its icon below; the enabled and locked looks
    // are only stored here.
    data->imageDisable = look;
    data->imageLock = coinRow ? ShopPictures::CoinCard("locked") : ShopPictures::Card("locked");
    // Registers the key's icon in the library before the pictures below refer to it by name.
    ShopPictures::RegisterIcon(Sprites::Library(), key);
    const float iconSide = coinRow ? 120 : 60;
    // Measured from the card's top left corner. On the 360 wide coin card the icon is centred at x
    // = 180; on a store card its 60 units run from x = 12 to 72, which leaves the name room from
    // 76 on.
    RectTransform* icon = Box("Icon", rt->transform(), {0, 1}, {0.5f, 0.5f},
                              coinRow ? Vec2{size.x / 2, -86} : Vec2{42, -40}, {iconSide, iconSide});
    data->imgButton = Picture(icon, ShopPictures::Icon(key, true));
    data->imgButton->raycastTarget = false;
    data->imageButtonEnable = ShopPictures::Icon(key, false);
    data->imageButtonDisable = ShopPictures::Icon(key, true);
    // Label1 is the price and Label2 the name in both layouts, so one set of colours serves both.
    data->Label1ColorEnable = kGold;
    data->Label2ColorEnable = kWhite;
    data->Label1ColorDisable = data->Label2ColorDisable = kDim;

    if (coinRow) {
        data->Label2 = Label(Box("Name", rt->transform(), {0.5f, 0}, {0.5f, 0.5f}, {-40, 52}, {260, 64}), 22, kWhite,
                             TextAnchor::MiddleCenter);
        data->Label1 = Label(Box("Price", rt->transform(), {0, 1}, {0, 0.5f}, {14, -24}, {120, 30}), 16, kGold,
                             TextAnchor::MiddleLeft);
    } else {
        data->Label2 = Label(Box("Name", rt->transform(), {0, 1}, {0, 0.5f}, {76, -38}, {92, 60}), 14, kWhite,
                             TextAnchor::MiddleLeft);
        data->Label1 = Label(Box("Price", rt->transform(), {0, 0}, {0, 0.5f}, {12, 27}, {80, 40}), 14, kGold,
                             TextAnchor::MiddleLeft);
        // Only store cards show a count, so the coin card's key has no entry in this dictionary.
        shop.Dictionary_CountLabel.Add(
            key, Label(Box("Count", rt->transform(), {0, 1}, {0.5f, 0.5f}, {52, -68}, {40, 20}), 14, kGold,
                       TextAnchor::MiddleRight));
    }
    data->Label3 = Label(Box("Action", rt->transform(), {1, 0}, {0.5f, 0.5f}, {-47, 27}, {74, 34}), 15, kWhite,
                         TextAnchor::MiddleCenter);
    if (coinRow) data->Label3->fontSize = 14;
    // Takes the cards of both tabs: the fourteen store cards in key order, then the coin card.
    shop.ShopButtonObjects.push_back(object);
    return data;
}

// The button hands tabName to ButtonClick_Tab, while name is only the object's name. The two
// differ, as in BtnTabStore and TabStore.
ButtonData* Tab(EngineShop& shop, Transform& parent, const std::string& name, float x, const std::string& tabName) {
    RectTransform* rt = Box(name, parent, {0, 1}, {0, 0.5f}, {x, -42}, {200, 56});
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->transition = Selectable::Transition::None;
    button->onClick.AddListener(Call(shop, [tabName](EngineShop& s) { s.ButtonClick_Tab(tabName); }));
    auto* data = rt->gameObject()->AddComponent<ButtonData>();
    data->btn = button;
    data->img = Picture(rt, ShopPictures::TabOther);
    // Enabled and disabled stand for the other and the current tab: the open tab is the disabled
    // button, with the bright caption, and the one that can be pressed has the dim caption.
    data->imageEnable = ShopPictures::TabOther;
    data->imageDisable = ShopPictures::TabCurrent;
    Text* caption = Label(Box("Caption", rt->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {190, 50}), 22, kWhite,
                          TextAnchor::MiddleCenter);
    // The tab captions carry two shadows, both following the player's font-shadow option.
    auto* second = caption->gameObject()->AddComponent<Shadow>();
    second->effectColor = Color(0, 0, 0, 0.5f);
    second->effectDistance = {2, -2};
    data->Label1 = caption;
    data->Label1ColorEnable = kDim;
    data->Label1ColorDisable = kWhite;
    return data;
}

// The panel's slide and the background's fade by the animator's "isPanelShop"; the end of the
// hide raises PanelShopHideEvent, which lets the level's time run again.
void AddShopAnimation(Animator& ac) {
    auto& layer = ac.AddLayer("Panel_Shop");
    AnimatorState hidden;
    hidden.name = "Hidden";
    // The slide and the fade run for 0.25 seconds, and only then are both objects switched off;
    // doing it earlier would cut the animation short. The track names must match the objects made
    // in Build.
    hidden.tracks = {AnimationTrack::Position("Panel_Shop", kPanelHidden, kSlideSeconds, Ease::InQuad),
                     AnimationTrack::Fade("BlackBG", 0, kSlideSeconds), AnimationTrack::Show("Panel_Shop", false, kSlideSeconds),
                     AnimationTrack::Show("BlackBG", false, kSlideSeconds)};
    hidden.events = {{-1, "PanelShopHideEvent"}};
    AnimatorState shown;
    shown.name = "Shown";
    // Both objects are switched on at time 0, since they are inactive while hidden and the
    // movement would otherwise not be seen.
    shown.tracks = {AnimationTrack::Show("Panel_Shop", true, 0), AnimationTrack::Show("BlackBG", true, 0),
                    AnimationTrack::Position("Panel_Shop", kPanelShown, kSlideSeconds, Ease::OutQuad),
                    AnimationTrack::Fade("BlackBG", kBackgroundAlpha, kSlideSeconds)};
    ac.AddState(layer, hidden);
    ac.AddState(layer, shown);
    // The two transitions test opposite values of one flag, so setting isPanelShop is enough to
    // open or close the panel.
    ac.AddTransition(layer, {"Shown", "Hidden", {{AnimatorCondition::Mode::IfNot, "isPanelShop"}}});
    ac.AddTransition(layer, {"Hidden", "Shown", {{AnimatorCondition::Mode::If, "isPanelShop"}}});
    // A parameter the canvas animator already has is left with its current value.
    if (!ac.HasParameter("isPanelShop")) ac.AddBool("isPanelShop", false);
}

}  // namespace

// The order decides each card's place in the grid, row by row. A key is also its card's object
// name, its icon's key and the argument of the purchase call.
const std::vector<std::string>& ShopPanel::StoreKeys() {
    static const std::vector<std::string> keys = {
        "STRIKE_AIRSTRIKE",      "STRIKE_EMP",          "STRIKE_NUCLEAR",           "STRIKE_ARTILLERY",
        "STRIKE_NAPALM",         "STRIKE_MINEFIELD",    "STRIKE_BLACKHOLE",         "STRIKE_LIGHTNING_FIREBALL",
        "STRIKE_TOWER_UPGRADE",  "STRIKE_TOWER_HELLFIRE", "STRIKE_PLAYER_HEALTH",   "STRIKE_PLAYER_HEALTH_ADS",
        "STRIKE_PLAYER_MONEY",   "STRIKE_PLAYER_MONEY_ADS"};
    return keys;
}

// Build takes the front key without a check, so the list must not be empty; a further key would
// get no card.
const std::vector<std::string>& ShopPanel::CoinKeys() {
    static const std::vector<std::string> keys = {"COINS_ADS"};
    return keys;
}

// Meant for one call per level, after the hud has its canvas animator: a second call would create
// a second set of objects and append the cards to the shop again.
void ShopPanel::Build(EngineLevel& level, EngineShop& shop) {
    Animator* ac = level.hud.CanvasAC.Get();
    GameObject* canvas = ac ? ac->gameObject() : nullptr;
    // Without a canvas there is nothing to attach to, so neither the level nor the shop is
    // changed.
    if (!canvas) {
        Log::Error("level \"" + level.gameObject()->name() + "\" has no display canvas: the shop cannot be shown");
        return;
    }
    ShopPictures::Register(Sprites::Library());
    Transform& root = canvas->transform();

    // The shop button in the upper bar, between the wave and the speed button.
    if (GameObject* up = level.hud.Panel_Up.Get()) {
        // Anchored to the bar's right edge: 160 wide around -393, it covers -473 to -313.
        RectTransform* rt = Box("Button_GetWeapon", up->transform(), {1, 0.5f}, {0.5f, 0.5f}, {-393, 0}, {160, 46});
        UiImage* image = Picture(rt, ShopPictures::ShopButton);
        level.hud.Button_GetWeapon = rt->gameObject()->AddComponent<Button>();
        level.hud.Button_GetWeapon->onClick.AddListener(Call(shop, [](EngineShop& s) { s.ButtonClick_Shop(); }));
        Picture(Box("Coin", rt->transform(), {0, 0.5f}, {0.5f, 0.5f}, {24, 0}, {30, 30}), ShopPictures::Coin)->raycastTarget =
            false;
        level.hud.label_ButtonShop = Label(Box("label_ButtonShop", rt->transform(), {0, 0.5f}, {0, 0.5f}, {42, 0}, {114, 40}),
                                           17, kWhite, TextAnchor::MiddleCenter);
        // Given both the plate and the caption, each with a resting and a fade colour; the shop
        // keeps the reference in AnimateButtonShop.
        auto* blink = rt->gameObject()->AddComponent<AnimateColorImage>();
        blink->img = image;
        blink->label = level.hud.label_ButtonShop.Get();
        blink->imgColor = Color::White();
        blink->imgFadeColor = Color(1, 0.55f, 0.25f, 1);
        blink->labelColor = kWhite;
        blink->labelFadeColor = kGold;
        blink->isEnable = true;
        shop.AnimateButtonShop = blink;
    } else {
        Log::Error("level \"" + level.gameObject()->name() + "\" has no upper bar: the shop has no button");
    }

    // The dark background over the level; a tap on it closes the shop.
    GameObject* bgObject = GameObject::Create("BlackBG", &root);
    auto* bg = bgObject->AddComponent<RectTransform>();
    // Anchors on opposite corners with a zero size delta make the background cover the whole
    // canvas.
    bg->anchorMin = {0, 0};
    bg->anchorMax = {1, 1};
    bg->sizeDelta = {0, 0};
    Picture(bg, "", Color(0, 0, 0, kBackgroundAlpha));
    auto* bgButton = bgObject->AddComponent<Button>();
    bgButton->transition = Selectable::Transition::None;
    bgButton->onClick.AddListener(Call(shop, [](EngineShop& s) { s.ButtonClick_Shop_BG(); }));
    level.hud.BlackBG = bgObject;

    // Created after BlackBG under the same parent, so it comes later among the children and lies
    // over the dark background.
    RectTransform* panel = Box("Panel_Shop", root, {0.5f, 0.5f}, {0.5f, 0.5f}, kPanelShown, {960, 560});
    Picture(panel, ShopPictures::Window);
    level.hud.Panel_Shop = panel->gameObject();
    Transform& p = panel->transform();
    // Of the strings passed here, TabStore and TabCoins are the words ButtonClick_Tab receives.
    // The second page's object is named TabGetCoins, so word and object name are not
    // interchangeable.
    shop.BtnTabStore = Tab(shop, p, "BtnTabStore", 30, "TabStore");
    shop.BtnTabGetCoins = Tab(shop, p, "BtnTabGetCoins", 250, "TabCoins");
    RectTransform* close = Box("Button_CloseShop", p, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {56, 56});
    Picture(close, ShopPictures::Close);
    // Closing goes through the tab handler with the word CloseShop, not through the background's
    // handler.
    close->gameObject()->AddComponent<Button>()->onClick.AddListener(
        Call(shop, [](EngineShop& s) { s.ButtonClick_Tab("CloseShop"); }));
    Picture(Box("Coin", p, {1, 1}, {0.5f, 0.5f}, {-96, -42}, {36, 36}), ShopPictures::Coin)->raycastTarget = false;
    shop.label_Coins = Label(Box("label_Coins", p, {1, 1}, {1, 0.5f}, {-120, -42}, {300, 40}), 24, kGold,
                             TextAnchor::MiddleRight);

    // A zero-size box whose anchorMax then moves to the far corner fills the panel, so the cards
    // measure from the panel's top edge.
    RectTransform* store = Box("TabStore", p, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    store->anchorMax = {1, 1};
    shop.TabStore = store->gameObject();
    const std::vector<std::string>& keys = StoreKeys();
    // 5 * 172 + 4 * 8 = 892, which leaves 34 units on either side of the 960 wide panel.
    const float gridWidth = kColumns * kCardSize.x + (kColumns - 1) * kCardGap;
    for (size_t i = 0; i < keys.size(); ++i) {
        // The division is done on integers before the conversion, so row is a whole number: index
        // 13 gives column 3 and row 2.
        const float column = float(i % kColumns), row = float(i / kColumns);
        // Card centres start at (-360, -148) and step by 180 across and 136 down, so index 13
        // lands at (180, -420). The third row ends at -484, inside the panel's 560.
        const Vec2 at{-gridWidth / 2 + kCardSize.x / 2 + column * (kCardSize.x + kCardGap),
                      -84 - kCardSize.y / 2 - row * (kCardSize.y + kCardGap)};
        ButtonData* card = Card(shop, store->transform(), keys[i], at, kCardSize, false);
        // The two ads cards are kept by name as well, so the shop can reach them without searching
        // ShopButtonObjects.
        if (keys[i] == "STRIKE_PLAYER_HEALTH_ADS") shop.btnAdsHealth = card;
        if (keys[i] == "STRIKE_PLAYER_MONEY_ADS") shop.btnAdsMoney = card;
    }

    RectTransform* coins = Box("TabGetCoins", p, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    coins->anchorMax = {1, 1};
    shop.TabGetCoins = coins->gameObject();
    // The centre at -224 puts the top of the 260 high card at -94, below the tab buttons, which
    // end at -70.
    shop.btnAdsCoins = Card(shop, coins->transform(), CoinKeys().front(), {0, -84 - 140}, {360, 260}, true);

    // Switched off only after everything inside is built, so the level starts with the shop
    // closed.
    bgObject->SetActive(false);
    panel->gameObject()->SetActive(false);
    AddShopAnimation(*ac);
    // Goes on the object that carries the animator; the check keeps a canvas that already has the
    // component from getting a second one.
    if (!canvas->GetComponent<UIAnimationEvent>()) canvas->AddComponent<UIAnimationEvent>();
}
