#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/OrderedMap.h"
#include "engine/Component.h"
#include "engine/Object.h"

class DropInventory;
class ItemInventory;

// A grid inventory for a screen interface: named slots, each a rectangle of cells; items of
// several cells placed at the first free position of a slot; the assignment of items to slots
// kept in a state file ("InventoryState.xml" in the data folder).
class InventoryManager : public Component {
public:
    static constexpr const char* NAME_ATTRIBUTES = "name";
    static constexpr const char* FILENAME_ATTRIBUTES = "filename";
    static constexpr const char* SLOTNAME_ATTRIBUTES = "slotname";
    static constexpr const char* SLOTNAME_INVENTARY = "Slot_Inventary";
    static constexpr const char* INVENTARY_STATE_FILENAME = "InventoryState.xml";
    static constexpr const char* ITEM_TAG = "Item";
    static constexpr const char* SLOT_TAG = "Slot";
    static constexpr const char* DIRECTORY_PATH_TO_LIBRARY = "/Scripts/Other/Inventory/xml/ItemsLibrary/";

    // One slot: its cells and the items in it.
    struct SlotInventory {
        std::vector<Ref<ItemInventory>> Items;
        // The slot's values from the slot table ("name", "SizeX", "SizeY", ...).
        OrderedMap<std::string, std::string> Dictionary_Data;
        // [x][y]: 0 free, 1 taken.
        std::vector<std::vector<int>> InventoryArray;
        int SizeX = 0;
        int SizeY = 0;
        Ref<DropInventory> dropInventory;

        // Reads the size and finds the slot's drop zone (the object named after the slot).
        bool Init();
    };

    // The template of an item object (ItemInventory, DragItemInventory and a rectangle).
    std::string ItemInventoryTemplate;
    // The slot table, as XML text.
    std::string xml_InventorySlots;
    // The one instance, once it has started.
    static Ref<InventoryManager> _InventoryManager;
    // An item is being dragged.
    bool IsDragItem = false;
    OrderedMap<std::string, SlotInventory> Dictionary_Slots;

    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& fields) const override;

    bool LoadSlotsData();
    bool LoadItems();
    // File name of an item object -> slot name, from the state file.
    void LoadState(std::map<std::string, std::string>& dict_State);
    bool SaveState();
    bool CheckExistSlot(const std::string& slotName) const;
    // First fit: the first free position, columns outer and rows inner.
    bool AddItemToSlot(const std::string& slotName, ItemInventory* itemData);
    bool RemoveItemFromSlot(const std::string& slotName, ItemInventory* itemData);
    // Puts a placed item back on its own cells of its slot (after a drag that found no zone).
    void SeatItem(ItemInventory& itemData);

    static std::string StatePath();
    static std::string LibraryFolder();
};
