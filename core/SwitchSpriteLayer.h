#pragma once
#include <string>

#include "engine/Component.h"

class GameObject;

// Kept for the scenes that carry it: its trigger step compares the other object's tag with its
// filter and changes nothing.
class SwitchSpriteLayer : public Component {
public:
    std::string SortingLayerName;
    std::string TagFilter;

    // Whether the other object's tag is the filter's.
    bool OnTriggerEnter2D(const GameObject& other) const;
};
