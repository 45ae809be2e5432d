#pragma once
#include <string>

#include "core/OrderedMap.h"
#include "engine/Component.h"
#include "engine/Object.h"

class GameObject;
class Text;
class UiImage;

// One item of the inventory: its values from its library file, its size in cells and where it
// sits in its slot.
class ItemInventory : public Component {
public:
    static constexpr const char* DIRECTORY_SPRITE = "ImageInventory/";

    std::string ItemName;
    std::string SlotName;
    OrderedMap<std::string, std::string> Dictionary_Data;
    int SizeX = 0;
    int SizeY = 0;
    // The cell of its lower-left corner in its slot.
    int IndexX = -1;
    int IndexY = -1;
    // Pixels a cell.
    float IconWidth = 32;
    float IconHeight = 32;
    Ref<UiImage> ImageItem;
    Ref<Text> LabelItem;
    Ref<GameObject> PanelLabelItem;

    bool Init();
    // The picture named by one of its values ("SpriteName1X", "SpriteName2X"), under "ImageInventory/".
    void SetSpriteItem(const std::string& spriteName);
    void SetImageSize(float szCoeff);
    void ShowLabelItem();
    void HideLabelItem();
    // Whether a sprite name from an item file stays inside the sprite folder.
    static bool IsSafeSpriteName(const std::string& name);

    void DumpState(nlohmann::json& fields) const override;
};
