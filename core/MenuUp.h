#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

// A button's handler that shows or hides a menu object.
class MenuUp : public Component {
public:
    Ref<GameObject> MenuObject;

    void ShowHideObject();
};
