/*
 * Builds a developer screen for trying out the inventory by hand and registers the pieces it
 * needs. Registration stores the sprite painters, the item template and the scene builder under
 * names. The scene builder reads the slot table once and uses the same text twice: to lay out drop
 * zones and to feed the inventory manager. The manager finds the item template through its
 * registered name, and the sprites are found through the names in the item files, so those strings
 * must agree.
 */
#include "devtools/inventory/InventoryScene.h"

#include <string>

#include <pugixml.hpp>

#include "devtools/inventory/DragItemInventory.h"
#include "devtools/inventory/DropInventory.h"
#include "devtools/inventory/InventoryManager.h"
#include "devtools/inventory/ItemInventory.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

constexpr const char* kSceneName = "InventoryDeveloper";
// This one name is used both to register BuildItemTemplate and to fill the manager's
// ItemInventoryTemplate; the two must stay equal.
constexpr const char* kItemTemplate = "InventoryItem";
constexpr const char* kSlotTable = "Scripts/Other/Inventory/xml/InventorySlots";
constexpr float kCell = 32;

RectTransform* Box(const std::string& name, Transform& parent, Vec2 position, Vec2 size) {
    auto* rt = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
    // With anchors and pivot at the corner, position is the offset of the box's lower-left corner
    // from that of its parent. Callers that need another anchoring change it afterwards.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Text* Caption(RectTransform* rt, const std::string& text, float size) {
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = {0.93f, 0.9f, 0.76f, 1};
    label->alignment = TextAnchor::MiddleCenter;
    // Captions lie over buttons and items, so they are kept out of pointer hits and leave those to
    // what is beneath.
    label->raycastTarget = false;
    return label;
}

// A drop zone with its frame, its caption and the content its items go under.
void BuildZone(const std::string& name, Transform& parent, Vec2 position, Vec2 size) {
    RectTransform* zone = Box(name, parent, position, size);
    auto* image = zone->gameObject()->AddComponent<UiImage>();
    image->color = {0.25f, 0.28f, 0.32f, 1};
    auto* drop = zone->gameObject()->AddComponent<DropInventory>();
    drop->containerImage = image;
    // The content box has the zone's origin and size, so a position inside it counts from the
    // zone's own lower-left corner.
    RectTransform* content = Box("Content", zone->transform(), {0, 0}, size);
    drop->ReceivingContent = content->gameObject();
    // The caption starts 4 above the zone's top edge. A slot one cell wide is only 32 across, so
    // the width is held to at least 160 to leave room for the name.
    Caption(Box("Caption", zone->transform(), {0, size.y + 4}, {std::max(size.x, 160.f), 24}), name, 16);
}

// Where each slot of the table goes: side by side from the left, the bin after them.
void BuildSlots(Transform& canvas, const std::string& table) {
    pugi::xml_document doc;
    float x = 60;
    // If the text doesn't parse, the loop is skipped and the bin alone is built, at x = 60.
    if (doc.load_string(table.c_str()))
        for (pugi::xml_node slot : doc.child("root").children("Slot")) {
            const std::string name = slot.attribute("name").as_string();
            const int sizeX = slot.child("SizeX").text().as_int(0), sizeY = slot.child("SizeY").text().as_int(0);
            // A missing or non-numeric size reads as 0, so such a slot is dropped here, before x
            // moves, and leaves no gap in the row.
            if (name.empty() || sizeX <= 0 || sizeY <= 0) continue;
            BuildZone(name, canvas, {x, 300}, {sizeX * kCell, sizeY * kCell});
            // A slot two cells wide at x = 60 takes 64 and a gap of 120, so the next one starts at
            // 244.
            x += sizeX * kCell + 120;
        }
    BuildZone("Zone_Bin", canvas, {x, 300}, {96, 96});
}

void BuildItemTemplate(GameObject& root) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    auto* image = root.AddComponent<UiImage>();
    image->color = Color::White();
    auto* item = root.AddComponent<ItemInventory>();
    item->ImageItem = image;
    RectTransform* panel = Box("PanelLabelItem", root.transform(), {0, 0}, {150, 44});
    // Replaces the corner anchoring from Box: the panel's bottom middle is pinned to the item's
    // top middle, so the label stays centred above an item of whatever size.
    panel->anchorMin = panel->anchorMax = {0.5f, 1};
    panel->pivot = {0.5f, 0};
    auto* backing = panel->gameObject()->AddComponent<UiImage>();
    backing->color = {0, 0, 0, 0.75f};
    backing->raycastTarget = false;
    RectTransform* labelBox = Box("LabelItem", panel->transform(), {0, 0}, {150, 44});
    // The text starts empty; ItemInventory::Init fills it once the item's values are known.
    item->LabelItem = Caption(labelBox, "", 14);
    item->PanelLabelItem = panel->gameObject();
    root.AddComponent<DragItemInventory>();
}

// Plain pictures for the sample items: a coloured tile with a darker frame, lighter when dragged.
void RegisterItemSprites() {
    struct Look {
        const char* name;
        Pixel fill;
    };
    for (Look look : {Look{"shield", {70, 110, 200, 255}}, Look{"helmet", {150, 150, 160, 255}},
                      Look{"potion", {200, 60, 90, 255}}, Look{"sword", {210, 190, 80, 255}},
                      Look{"amulet", {90, 190, 120, 255}}})
        for (int size : {1, 2}) {
            // Gives names such as "ImageInventory/shield_1x". SetSpriteItem puts the same folder
            // in front of an item's value, so an item file has to say "shield_1x" to get this
            // picture.
            const std::string name = std::string(ItemInventory::DIRECTORY_SPRITE) + look.name + "_" + std::to_string(size) + "x";
            // The painter captures its look and size by value, because the loop variables are gone
            // once the loops end.
            Sprites::Library().Register(name, [look, size] {
                Image picture(32, 32, look.fill);
                const Pixel frame{static_cast<uint8_t>(look.fill.r / 2), static_cast<uint8_t>(look.fill.g / 2),
                                  static_cast<uint8_t>(look.fill.b / 2), 255};
                // Writing both (i, j) and (j, i) for the indices 0, 1, 30 and 31 paints a frame
                // two pixels wide on the four sides.
                for (int i = 0; i < 32; ++i)
                    for (int j : {0, 1, 30, 31}) picture.At(i, j) = picture.At(j, i) = frame;
                // Both variants are 32 by 32 pixels; "2x" differs by a translucent white laid over
                // the inner 28 by 28, which leaves the frame dark.
                if (size == 2)
                    for (int y = 2; y < 30; ++y)
                        for (int x = 2; x < 30; ++x) picture.At(x, y) = BlendOver(picture.At(x, y), {255, 255, 255, 90});
                return picture;
            });
        }
}

void BuildInventoryScene() {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* backdrop = GameObject::Create("Backdrop", &canvasObject->transform())->AddComponent<RectTransform>();
    backdrop->Stretch();
    backdrop->gameObject()->AddComponent<UiImage>()->color = {0.12f, 0.13f, 0.15f, 1};
    Caption(Box("Title", canvasObject->transform(), {0, 640}, {1280, 48}), "Inventory", 30);

    std::string table = Resources::LoadText(kSlotTable).value_or("");
    if (table.empty()) Log::Warning(std::string("inventory scene: no slot table \"") + kSlotTable + "\" in the data folder");
    BuildSlots(canvasObject->transform(), table);

    // The manager sits on the canvas, so that an item it could place nowhere is still in sight.
    RectTransform* managerBox = Box("InventoryManager", canvasObject->transform(), {60, 560}, {0, 0});
    auto* manager = managerBox->gameObject()->AddComponent<InventoryManager>();
    manager->ItemInventoryTemplate = kItemTemplate;
    // The manager gets the very text the zones were built from, so slot names and sizes match the
    // zones on screen.
    manager->xml_InventorySlots = table;

    RectTransform* save = Box("Button_SaveState", canvasObject->transform(), {60, 100}, {200, 48});
    save->gameObject()->AddComponent<UiImage>()->color = {0.2f, 0.35f, 0.22f, 1};
    // The listener holds a Ref and asks it again on each click, so a click after the manager is
    // gone does nothing instead of using a dead pointer.
    Ref<InventoryManager> target = manager;
    save->gameObject()->AddComponent<Button>()->onClick.AddListener([target] {
        if (InventoryManager* m = target.Get()) {
            if (m->SaveState()) Log::Info("inventory: state saved to " + InventoryManager::StatePath());
        }
    });
    Caption(Box("Label", save->transform(), {0, 0}, {200, 48}), "Save state", 18);
}

}  // namespace

void RegisterInventoryScene() {
    RegisterItemSprites();
    Templates::Register(kItemTemplate, BuildItemTemplate);
    SceneManager::Register(kSceneName, BuildInventoryScene);
}
