/*
 * Passes the registration on to the inventory scene's own function.
 */
#include "devtools/DevtoolsScenes.h"

#include "devtools/inventory/InventoryScene.h"

void RegisterDevtoolsScenes() {
    RegisterInventoryScene();
}
