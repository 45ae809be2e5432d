/*
 * Turns the string values of one item file into a sized, labelled and pictured item on screen.
 * Dictionary_Data must be filled before Init, which checks the values, copies them into fields and
 * then calls the other methods to set size, label and sprite. Image, label and panel are optional
 * references, and a step whose reference is empty is skipped.
 */
#include "devtools/inventory/ItemInventory.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "core/IgnoreRaycast.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

// Accepts text that is a number from first to last character: "3" passes, while "3x", " 3", "+3"
// and an empty text fail, as does a number too large for int.
bool ParseWhole(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end;
}

}  // namespace

bool ItemInventory::Init() {
    const std::string* name = Dictionary_Data.Find("name");
    const std::string* sizeX = Dictionary_Data.Find("SizeX");
    const std::string* sizeY = Dictionary_Data.Find("SizeY");
    // A missing value fails without a log line, unlike a malformed size below. Both return before
    // a field is written, so a failed Init leaves the item as it was.
    if (!name || !sizeX || !sizeY) return false;
    int x = 0, y = 0;
    if (!ParseWhole(*sizeX, x) || !ParseWhole(*sizeY, y) || x <= 0 || y <= 0) {
        Log::Warning("inventory item \"" + *name + "\": SizeX and SizeY must be whole numbers above 0; skipped");
        return false;
    }
    ItemName = *name;
    SizeX = x;
    SizeY = y;
    // -1 marks an item that has no cell yet.
    IndexX = IndexY = -1;
    // Needs SizeX and SizeY set first: at 32 pixels a cell, a 2 by 3 item becomes 64 by 96.
    SetImageSize(1);
    if (Text* label = LabelItem.Get()) {
        const std::string* rarity = Dictionary_Data.Find("Rarity");
        label->text = ItemName + "\r\nRarity: " + (rarity ? *rarity : std::string());
    }
    HideLabelItem();
    SetSpriteItem("SpriteName1X");
    return true;
}

// The test is for characters, not for real paths, so a harmless name such as "a..b" is refused as
// well.
bool ItemInventory::IsSafeSpriteName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

void ItemInventory::SetSpriteItem(const std::string& spriteName) {
    const std::string* value = Dictionary_Data.Find(spriteName);
    // An item without this value keeps the picture it has.
    if (!value) return;
    // The name comes from an item file and picks a file under the sprite folder: it must not leave it.
    if (!IsSafeSpriteName(*value)) {
        Log::Warning("inventory item \"" + ItemName + "\": sprite name \"" + *value + "\" of " + spriteName +
                     " holds a path; refused");
        return;
    }
    if (UiImage* image = ImageItem.Get()) image->sprite = std::string(DIRECTORY_SPRITE) + *value;
}

void ItemInventory::SetImageSize(float szCoeff) {
    if (auto* rect = RectTransform::Of(*gameObject()))
        rect->SetSize({static_cast<float>(SizeX) * IconWidth * szCoeff, static_cast<float>(SizeY) * IconHeight * szCoeff});
}

void ItemInventory::ShowLabelItem() {
    if (GameObject* panel = PanelLabelItem.Get()) panel->SetActive(true);
}

void ItemInventory::HideLabelItem() {
    if (GameObject* panel = PanelLabelItem.Get()) panel->SetActive(false);
}

void ItemInventory::DumpState(nlohmann::json& fields) const {
    fields["ItemName"] = ItemName;
    fields["SlotName"] = SlotName;
    fields["IndexX"] = IndexX;
    fields["IndexY"] = IndexY;
    fields["SizeX"] = SizeX;
    fields["SizeY"] = SizeY;
    if (const UiImage* image = ImageItem.Get()) fields["sprite"] = image->sprite.Describe();
    if (const GameObject* panel = PanelLabelItem.Get()) fields["labelShown"] = panel->activeSelf();
    fields["ignoresPointer"] = GetComponent<IgnoreRaycast>() != nullptr;
}
