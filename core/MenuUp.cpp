/*
 * Flips the menu's own active flag; an empty reference does nothing.
 */
#include "core/MenuUp.h"

void MenuUp::ShowHideObject() {
    if (GameObject* menu = MenuObject.Get()) menu->SetActive(!menu->activeSelf());
}
