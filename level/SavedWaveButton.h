#pragma once

// The saved-waves panel's row of one wave, as a template: a wide button (the wave's load) with
// its wave label, the air and sea icons, the health and date labels, and the delete button at its
// right end, each a ButtonClickParam that the level engine fills and binds.
struct SavedWaveButton {
    static constexpr const char* TemplateName = "ButtonClickGameWave";
    static constexpr float Width = 420;
    static constexpr float Height = 32;
    // Registers the template (again is harmless).
    static void Register();
};
