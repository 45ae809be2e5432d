#pragma once
#include <string>

#include "core/OrderedMap.h"
#include "engine/Object.h"

class ButtonData;

// A tower kind as the tower manager offers it: the tower table's row with its price read.
struct TowerData {
    std::string Name;
    // Marks the kind's buy button while it is pressed (the tower manager sets it).
    bool isButtonPress = false;
    int Price = 0;
    // The kind's buy button; set by the tower manager, empty from the copy.
    Ref<ButtonData> btnData;
    // The whole row as written, "Price" included.
    OrderedMap<std::string, std::string> Dictionary_Data;
};
