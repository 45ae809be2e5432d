#pragma once

// Builds the engine demo's side panel: texts in three scripts with shadows, a button whose
// presses a label counts, a toggle group, a slider for the sound and a scroll view.
void BuildDemoInterface();
// Paints the panel's pictures into the shared sprite library ("Demo/Ui/...").
void RegisterDemoInterfaceSprites();
