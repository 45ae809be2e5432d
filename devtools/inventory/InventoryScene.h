#pragma once

// The inventory's developer scene "InventoryDeveloper": the slots of the slot table in the data
// folder ("Scripts/Other/Inventory/xml/InventorySlots.xml") laid out on one screen, a drop zone
// that is no slot ("Zone_Bin"), the items of the item library, and a button that saves the state.
// Registers the scene, the item template and the items' painted sprites.
void RegisterInventoryScene();
