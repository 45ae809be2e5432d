/*
 * Keeps items of several cells in named slot grids and remembers between runs which slot holds
 * which item. Start builds the slots from xml_InventorySlots, then the items from the library
 * folder, with LoadState supplying their saved slots. An item's place is held twice: as marked
 * cells and an entry in its slot, and as SlotName, IndexX and IndexY on the item. AddItemToSlot
 * and RemoveItemFromSlot keep the cells and the entry in step, so changes of slot should go
 * through them; SeatItem only moves the screen object to match. Nothing is saved until SaveState
 * is called.
 */
#include "devtools/inventory/InventoryManager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "devtools/inventory/DropInventory.h"
#include "devtools/inventory/ItemInventory.h"
#include "engine/GameObject.h"
#include "engine/LocalFiles.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Templates.h"
#include "engine/ui/RectTransform.h"

Ref<InventoryManager> InventoryManager::_InventoryManager;

namespace {

// A whole number as the tables write it; none for anything else.
std::optional<int> ParseWhole(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The whole text must be digits with an optional minus: "12" gives 12, while "12x", " 12", an
    // empty text and a number too big for int give none.
    if (error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The element children of a node, comments and text skipped.
template <class F>
void ForElements(const pugi::xml_node& node, F&& each) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) each(child);
}

}  // namespace

std::string InventoryManager::StatePath() {
    return (Paths::DataDir() / INVENTARY_STATE_FILENAME).string();
}

std::string InventoryManager::LibraryFolder() {
    // Joined as strings because the library path starts with a slash: the path operator / would
    // take it as absolute and drop the data folder.
    return Paths::DataDir().string() + DIRECTORY_PATH_TO_LIBRARY;
}

// Returns false for a slot that cannot be used, and LoadSlotsData then leaves it out and reads on.
// The grid is made last, once the size and the drop zone are known to be good.
bool InventoryManager::SlotInventory::Init() {
    const std::string* sizeX = Dictionary_Data.Find("SizeX");
    const std::string* sizeY = Dictionary_Data.Find("SizeY");
    if (!sizeX || !sizeY) return false;
    auto x = ParseWhole(*sizeX), y = ParseWhole(*sizeY);
    const std::string* name = Dictionary_Data.Find(NAME_ATTRIBUTES);
    if (!x || !y || *x <= 0 || *y <= 0) {
        Log::Warning("inventory slot \"" + (name ? *name : std::string()) + "\": SizeX and SizeY must be whole numbers above 0");
        return false;
    }
    SizeX = *x;
    SizeY = *y;
    // The lookup happens once, while the manager starts, so the slot's screen object must already
    // exist under the slot's name.
    GameObject* object = name ? GameObject::Find(*name) : nullptr;
    DropInventory* drop = object ? object->GetComponent<DropInventory>() : nullptr;
    if (!drop) {
        Log::Error("ERROR Объект dropInventory не найден");
        return false;
    }
    dropInventory = drop;
    InventoryArray.assign(static_cast<size_t>(SizeX), std::vector<int>(static_cast<size_t>(SizeY), 0));
    return true;
}

void InventoryManager::Start() {
    // Slots come before items, because AddItemToSlot refuses a slot that is not yet in
    // Dictionary_Slots.
    if (!LoadSlotsData()) Log::Error("ERROR LoadSlotsData");
    if (!LoadItems()) Log::Error("ERROR LoadItemsToSlot");
    // Set last, and also after a failed load, so code that goes through _InventoryManager meets
    // this manager only when loading is over.
    _InventoryManager = this;
}

void InventoryManager::OnDestroy() {
    // Cleared only while it still points here, so destroying an older manager does not unregister
    // one that started later.
    if (_InventoryManager.Get() == this) _InventoryManager.Reset();
}

bool InventoryManager::LoadSlotsData() {
    pugi::xml_document doc;
    if (!doc.load_string(xml_InventorySlots.c_str())) {
        Log::Warning("inventory: the slot table does not read as XML");
        return false;
    }
    int added = 0;
    for (pugi::xml_node root : doc.children("root")) {
        // ForElements cannot be left early, so this flag makes the remaining callbacks do nothing.
        // A slot without a name or a value without text sets it and the load returns false; slots
        // added before that point stay.
        bool stop = false;
        ForElements(root, [&](const pugi::xml_node& element) {
            if (stop || std::string(element.name()) != SLOT_TAG) return;
            SlotInventory slot;
            const std::string name = element.attribute(NAME_ATTRIBUTES).as_string();
            if (name.empty()) {
                stop = true;
                return;
            }
            slot.Dictionary_Data.TryAdd(NAME_ATTRIBUTES, name);
            ForElements(element, [&](const pugi::xml_node& value) {
                if (stop) return;
                // The parser drops text made only of white space by default, so such a value
                // counts as empty here.
                const std::string text = value.child_value();
                if (text.empty()) {
                    stop = true;
                    return;
                }
                slot.Dictionary_Data[value.name()] = text;
            });
            if (stop) return;
            if (slot.Init()) {
                if (Dictionary_Slots.TryAdd(name, std::move(slot))) ++added;
                else Log::Warning("inventory: slot \"" + name + "\" is named twice; the first one stays");
            }
        });
        if (stop) return false;
    }
    // A table that yields no usable slot counts as a failed load.
    return added > 0;
}

void InventoryManager::LoadState(std::map<std::string, std::string>& dict_State) {
    const std::string path = StatePath();
    // Having no state file is a normal first run: the map stays empty and LoadItems uses the
    // default slot for each item.
    if (!std::filesystem::exists(path)) return;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) {
        Log::Warning("inventory: the state file \"" + path + "\" does not read as XML; the items take their default slot");
        return;
    }
    ForElements(doc.child("root"), [&](const pugi::xml_node& element) {
        if (std::string(element.name()) != ITEM_TAG) return;
        const std::string name = element.attribute(NAME_ATTRIBUTES).as_string();
        const std::string file = element.attribute(FILENAME_ATTRIBUTES).as_string();
        const std::string slot = element.attribute(SLOTNAME_ATTRIBUTES).as_string();
        if (!name.empty() && !file.empty() && !slot.empty()) {
            // The key is the item's file name without extension, which LoadItems looks up as
            // objectName. On a repeated key the first record stays.
            if (dict_State.contains(file)) Log::Warning("дублирование предмета с именем " + file);
            else dict_State.emplace(file, slot);
        } else {
            Log::Warning("текущая запись состояние предмета пустая или не заполнена");
        }
    });
}

// Failures weigh differently here: an unreadable file or a refused Init skips only that file or
// item, while a missing template, name or value text ends the whole load with false. Items placed
// before that stay in their slots.
bool InventoryManager::LoadItems() {
    std::map<std::string, std::string> state;
    LoadState(state);
    int count = 0;
    for (const std::filesystem::path& file : LocalFiles::ListFiles(LibraryFolder(), "*.xml")) {
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) {
            Log::Warning("inventory: the item file \"" + file.string() + "\" does not read as XML; skipped");
            continue;
        }
        const std::string objectName = file.stem().string();
        for (pugi::xml_node root : doc.children("root")) {
            bool failed = false;
            ForElements(root, [&](const pugi::xml_node& element) {
                if (failed || std::string(element.name()) != ITEM_TAG) return;
                // The object exists before its data has been checked, so each failure path from
                // here on has to destroy it.
                GameObject* object = Templates::Instantiate(ItemInventoryTemplate, {}, 0, &transform());
                ItemInventory* item = object ? object->GetComponent<ItemInventory>() : nullptr;
                if (!item) {
                    if (object) GameObject::Destroy(object);
                    failed = true;
                    return;
                }
                // The object's name ties the item to its saved state: SaveState writes it as the
                // filename attribute, and the next load finds the slot by it. "Sword.xml" gives
                // the object "Sword", so renaming the file loses its saved slot.
                object->SetName(objectName);
                const std::string name = element.attribute(NAME_ATTRIBUTES).as_string();
                if (name.empty()) {
                    Log::Error(std::string("ERROR атрибут name у тега ") + ITEM_TAG + " не найден");
                    GameObject::Destroy(object);
                    failed = true;
                    return;
                }
                item->Dictionary_Data.TryAdd(NAME_ATTRIBUTES, name);
                ForElements(element, [&](const pugi::xml_node& value) {
                    if (failed) return;
                    const std::string text = value.child_value();
                    if (text.empty()) {
                        Log::Error(std::string("ERROR значение переменной ") + value.name() + " пустое");
                        failed = true;
                        return;
                    }
                    item->Dictionary_Data[value.name()] = text;
                });
                if (failed) {
                    GameObject::Destroy(object);
                    return;
                }
                if (!item->Init()) {
                    GameObject::Destroy(object);
                    return;
                }
                // An item with no record in the state file goes to SLOTNAME_INVENTARY.
                auto placed = state.find(objectName);
                AddItemToSlot(placed != state.end() ? placed->second : SLOTNAME_INVENTARY, item);
                ++count;
            });
            if (failed) return false;
        }
    }
    if (count == 0) return false;
    Log::Info("Инвентарь загружен, кол-во предметов = " + std::to_string(count));
    return true;
}

// Saves only which slot an item is in, not its cells. The next load places the items again by
// first fit, in the order the files are listed, so positions inside a slot can change.
bool InventoryManager::SaveState() {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    for (const auto& [key, slot] : Dictionary_Slots)
        for (const Ref<ItemInventory>& ref : slot.Items) {
            // The list holds references, which give null once their item is gone; such entries are
            // passed over.
            ItemInventory* item = ref.Get();
            if (!item) continue;
            pugi::xml_node element = root.append_child(ITEM_TAG);
            element.append_attribute(NAME_ATTRIBUTES) = item->ItemName.c_str();
            element.append_attribute(FILENAME_ATTRIBUTES) = item->name().c_str();
            element.append_attribute(SLOTNAME_ATTRIBUTES) = key.c_str();
        }
    // The document is built as UTF-8 text in memory first, then handed over for writing in one
    // call.
    std::ostringstream text;
    doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    if (!LocalFiles::WriteText(StatePath(), text.str())) return false;
    return true;
}

bool InventoryManager::CheckExistSlot(const std::string& slotName) const {
    return Dictionary_Slots.Contains(slotName);
}

// Takes the first position where the whole item fits. In a 3 x 2 slot with cell (0, 0) taken, a 2
// x 1 item fails at (0, 0) and lands at (0, 1), taking (0, 1) and (1, 1). On failure neither slot
// nor item changes, so the caller can still use the old SlotName. The item is not taken out of a
// former slot: call RemoveItemFromSlot first, or its old cells stay marked.
bool InventoryManager::AddItemToSlot(const std::string& slotName, ItemInventory* itemData) {
    SlotInventory* slot = Dictionary_Slots.Find(slotName);
    if (!slot) {
        Log::Warning("ERROR такого слота нету " + slotName);
        return false;
    }
    if (!itemData) return false;
    auto fits = [&](int x, int y) {
        for (int i = 0; i < itemData->SizeX; ++i)
            for (int j = 0; j < itemData->SizeY; ++j) {
                const int cx = x + i, cy = y + j;
                // The bounds test must come before the cell is read; it also turns away an item
                // larger than the slot.
                if (cx < 0 || cy < 0 || cx >= slot->SizeX || cy >= slot->SizeY) return false;
                if (slot->InventoryArray[static_cast<size_t>(cx)][static_cast<size_t>(cy)] != 0) return false;
            }
        return true;
    };
    for (int x = 0; x < slot->SizeX; ++x)
        for (int y = 0; y < slot->SizeY; ++y) {
            if (!fits(x, y)) continue;
            itemData->IndexX = x;
            itemData->IndexY = y;
            for (int i = 0; i < itemData->SizeX; ++i)
                for (int j = 0; j < itemData->SizeY; ++j)
                    slot->InventoryArray[static_cast<size_t>(x + i)][static_cast<size_t>(y + j)] = 1;
            slot->Items.emplace_back(itemData);
            itemData->SlotName = slotName;
            // SeatItem reads SlotName, IndexX and IndexY, so all three have to be set by now.
            SeatItem(*itemData);
            Log::Info("Добавляем предмет " + itemData->ItemName + " в стол " + slotName);
            return true;
        }
    Log::Info("ERROR свободная ячейка не найдена");
    return false;
}

void InventoryManager::SeatItem(ItemInventory& itemData) {
    SlotInventory* slot = Dictionary_Slots.Find(itemData.SlotName);
    DropInventory* drop = slot ? slot->dropInventory.Get() : nullptr;
    GameObject* content = drop ? drop->ReceivingContent.Get() : nullptr;
    // Without a slot, drop zone or content object the item stays where it is on screen; its cells
    // are not affected.
    if (!content) return;
    itemData.transform().SetParent(&content->transform(), false);
    if (auto* rect = RectTransform::Of(*itemData.gameObject())) {
        // Dragging sets the pivot to the centre, so it is put back here. With anchors and pivot at
        // (0, 0) the position is an offset from that corner of the content: indices 2 and 1 with
        // icons of 50 x 50 give (100, 50).
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->anchoredPosition = {static_cast<float>(itemData.IndexX) * itemData.IconWidth,
                                  static_cast<float>(itemData.IndexY) * itemData.IconHeight};
        rect->Apply();
    } else {
        itemData.transform().SetLocalPosition({static_cast<float>(itemData.IndexX) * itemData.IconWidth,
                                               static_cast<float>(itemData.IndexY) * itemData.IconHeight});
    }
}

// Frees the item's cells and drops its entry, but leaves SlotName and the indices on the item as
// they were. OnEndDrag relies on this order of remove, then add: the freed cells are there to take
// the item back if the new slot refuses it.
bool InventoryManager::RemoveItemFromSlot(const std::string& slotName, ItemInventory* itemData) {
    SlotInventory* slot = Dictionary_Slots.Find(slotName);
    if (!slot) {
        Log::Warning("ERROR такого слота нету " + slotName);
        return false;
    }
    auto it = std::find_if(slot->Items.begin(), slot->Items.end(),
                           [itemData](const Ref<ItemInventory>& r) { return r.Get() == itemData; });
    // The null test is needed even when the search succeeds, since a null itemData would match an
    // entry whose item is gone.
    if (!itemData || it == slot->Items.end()) {
        Log::Warning("ERROR такого предмета в слоту нету " + (itemData ? itemData->ItemName : std::string()));
        return false;
    }
    // Every cell is checked before any is cleared: a refused removal leaves the slot as it was.
    const int x0 = itemData->IndexX, y0 = itemData->IndexY;
    // The cells form a solid rectangle, so testing its corners covers them all. In a slot 4 wide,
    // an item 2 wide at index 2 passes, as 4 > 4 is false; at index 3 it reaches 5 and is refused.
    if (x0 < 0 || y0 < 0 || x0 + itemData->SizeX > slot->SizeX || y0 + itemData->SizeY > slot->SizeY) {
        Log::Warning("ERROR выход на пределы массива slotName = " + slotName + " itemData = " + itemData->ItemName);
        return false;
    }
    for (int i = 0; i < itemData->SizeX; ++i)
        for (int j = 0; j < itemData->SizeY; ++j) slot->InventoryArray[static_cast<size_t>(x0 + i)][static_cast<size_t>(y0 + j)] = 0;
    slot->Items.erase(it);
    Log::Info("Удален предмет " + itemData->ItemName + " из слота " + slotName);
    return true;
}

void InventoryManager::DumpState(nlohmann::json& fields) const {
    nlohmann::json slots = nlohmann::json::object();
    for (const auto& [key, slot] : Dictionary_Slots) {
        nlohmann::json items = nlohmann::json::array();
        for (const Ref<ItemInventory>& ref : slot.Items)
            if (ItemInventory* item = ref.Get())
                items.push_back({{"name", item->ItemName}, {"object", item->name()}, {"x", item->IndexX}, {"y", item->IndexY}});
        nlohmann::json cells = nlohmann::json::array();
        // Rows run from the highest y down, so y = 0 is the last line. The 3 x 2 example at
        // AddItemToSlot prints "##." and then "#..".
        for (int y = slot.SizeY - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < slot.SizeX; ++x) row += slot.InventoryArray[static_cast<size_t>(x)][static_cast<size_t>(y)] ? '#' : '.';
            cells.push_back(row);
        }
        slots[key] = {{"SizeX", slot.SizeX}, {"SizeY", slot.SizeY}, {"items", items}, {"cells", cells}};
    }
    fields["slots"] = std::move(slots);
    fields["IsDragItem"] = IsDragItem;
}
