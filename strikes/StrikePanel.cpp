/*
 * Builds the strike panel in code and wires it to the strike manager. Build registers the button
 * pictures and hands the level its blasts, then lays out the caption, the masked viewport and the
 * scrolling column. Every kind passed in gets a button in the column and a StrikeManager object
 * under the strike manager, joined by the button's ButtonData and relay. At the end the strike
 * manager receives its template names.
 */
#include "strikes/StrikePanel.h"

#include <algorithm>

#include "core/ButtonData.h"
#include "core/ButtonSendMessage.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"
#include "strikes/EngineStrike.h"
#include "strikes/StrikeExplosions.h"
#include "strikes/StrikeManager.h"
#include "strikes/StrikeSprites.h"
#include "strikes/StrikeTemplates.h"

namespace {

// The panel's slots: the first centre below the panel's top, the step and the button's side.
constexpr float kFirstSlot = -48, kSlotStep = -84, kButtonSide = 76;
const Color kGold{1.f, 0.84f, 0.3f, 1};
const Color kCharge{0.75f, 0.95f, 0.6f, 1};
const Color kDim{0.6f, 0.6f, 0.58f, 1};

// Both anchors are the same point, so the box doesn't stretch with its parent: size is its real
// size and at is the offset of its centre from that point.
RectTransform* Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 at, Vec2 size) {
    GameObject* object = GameObject::Create(name, &parent);
    auto* rt = object->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return rt;
}

Text* Label(RectTransform* rt, float size, Color color, TextAnchor anchor, Ref<Shadow>* shadow = nullptr) {
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = size;
    text->bold = true;
    text->color = color;
    text->alignment = anchor;
    // Text lets pointer events through; otherwise a label would catch the touches meant for its
    // button.
    text->raycastTarget = false;
    auto* s = rt->gameObject()->AddComponent<Shadow>();
    s->effectColor = {0, 0, 0, 0.85f};
    s->effectDistance = {1, -1};
    if (shadow) *shadow = s;
    return text;
}

}  // namespace

void StrikePanel::Build(EngineLevel& level, EngineStrike& strikes, const std::vector<std::string>& kinds) {
    GameObject* panel = level.hud.Panel_Strike.Get();
    // Without a panel the function leaves before anything is set, so the blasts and strike
    // templates below stay unassigned too.
    if (!panel) {
        Log::Error("level \"" + level.gameObject()->name() + "\" has no strike panel: no strike can be aimed");
        return;
    }
    // Makes the names that StrikeSprites::Button returns below known to the sprite library.
    for (const std::string& kind : kinds) StrikeSprites::RegisterButton(Sprites::Library(), kind);
    StrikeExplosions::UseFor(level);

    // The caption above the panel.
    RectTransform* header = Box("Button_Weapon", panel->transform(), {0.5f, 1}, {0, 22}, {88, 40});
    header->gameObject()->AddComponent<UiImage>()->sprite = StrikeSprites::PanelHeader;
    level.hud.Button_Weapon = header->gameObject()->AddComponent<Button>();
    // It is a button by type but serves as a caption, so it takes no presses.
    level.hud.Button_Weapon->SetInteractable(false);
    level.hud.label_ButtonWeapon = Label(Box("label_ButtonWeapon", header->transform(), {0.5f, 0.5f}, {0, 0}, {84, 36}), 16,
                                     kGold, TextAnchor::MiddleCenter);

    // The buttons lie on a column that scrolls inside the panel (by a drag or the wheel) when
    // there are more kinds than the panel has slots; aiming switches the scrolling off.
    const RectTransform* panelRect = RectTransform::Of(*panel);
    const Vec2 panelSize = panelRect ? panelRect->sizeDelta : Vec2{88, 440};
    RectTransform* view = Box("Viewport", panel->transform(), {0.5f, 0.5f}, {0, 0}, panelSize);
    // Gives the mask its shape and the scroll area a surface to catch drags; the alpha is too low
    // to be seen.
    view->gameObject()->AddComponent<UiImage>()->color = Color{0, 0, 0, 0.001f};
    view->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    // Comes to 12 + 84 per kind, at least the panel's height. Five kinds need 432 and fit a panel
    // of 440; six need 516 and scroll. The last of six buttons ends at 48 + 5 * 84 + 38 = 506,
    // leaving the same margin of 10 as above the first.
    const float columnHeight = std::max(panelSize.y, -kFirstSlot - kSlotStep * static_cast<float>(kinds.size()) - 36);
    RectTransform* column = Box("Content", view->transform(), {0.5f, 1}, {0, 0}, {panelSize.x, columnHeight});
    // Box centres the pivot; moving it to the top edge lines the column up with the viewport's top
    // and lets extra height hang below.
    column->pivot = {0.5f, 1};
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    // 84, so one unit of wheel movement scrolls by one slot.
    scroll->scrollSensitivity = -kSlotStep;
    scroll->content = column;
    strikes.ScrollPanelStrike = scroll;

    for (size_t i = 0; i < kinds.size(); ++i) {
        const std::string& kind = kinds[i];
        // Centres run downwards from the column's top: -48, -132, -216 and so on.
        RectTransform* rt = Box(kind, column->transform(), {0.5f, 1}, {0, kFirstSlot + kSlotStep * static_cast<float>(i)},
                                {kButtonSide, kButtonSide});
        GameObject* object = rt->gameObject();
        auto* image = object->AddComponent<UiImage>();
        // Buttons begin disabled; the kind's StrikeManager enables its button once a strike is
        // owned.
        image->sprite = StrikeSprites::Button(kind, "disabled");
        auto* button = object->AddComponent<Button>();
        // The looks come from the images in ButtonData, so the button's own transition stays off.
        button->transition = Selectable::Transition::None;
        auto* relay = object->AddComponent<ButtonSendMessage>();
        relay->btn = button;

        auto* data = object->AddComponent<ButtonData>();
        // Label fills this in, so that ButtonData can reach the shadow of the count label.
        Ref<Shadow> shadow;
        data->Label1 = Label(Box("Count", rt->transform(), {1, 1}, {-14, -13}, {30, 22}), 18, kGold,
                             TextAnchor::MiddleRight, &shadow);
        data->ShadowEffect = shadow;
        data->Label2 = Label(Box("Charge", rt->transform(), {0.5f, 0}, {0, 11}, {70, 18}), 14, kCharge,
                             TextAnchor::MiddleCenter);
        data->Label1ColorEnable = kGold;
        data->Label2ColorEnable = kCharge;
        data->Label1ColorDisable = data->Label2ColorDisable = kDim;
        data->imageEnable = StrikeSprites::Button(kind, "enabled");
        data->imageDisable = StrikeSprites::Button(kind, "disabled");
        data->imageLock = StrikeSprites::Button(kind, "locked");
        data->img = image;
        data->btn = button;
        strikes.ButtonStrikeObjects.push_back(object);

        // The name matches the kind, which is also what StrikeManager::Start falls back on.
        GameObject* managerObject = GameObject::Create(kind, &strikes.transform());
        auto* manager = managerObject->AddComponent<StrikeManager>();
        manager->StrikeName = kind;
        manager->btnData = data;
        manager->buttonMsg = relay;
        strikes.StrikeManagerObjects.push_back(managerObject);
    }

    // The kinds with buttons get a strike template and a pick-up template; the item kinds that
    // follow get a strike template alone.
    for (const std::string& kind : kinds) {
        strikes.StrikeTemplate.push_back(kind);
        strikes.ClickBonusStrikeTemplate.emplace_back(kind, StrikeTemplates::BonusTemplate(kind));
    }
    for (const std::string& kind : StrikeTemplates::ItemKinds()) strikes.StrikeTemplate.push_back(kind);
}
