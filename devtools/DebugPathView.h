#pragma once

class DrawPath;

// Shows the debug path drawer in a level scene's developer view: the drawer's object is a child of
// the developer strip, so it shows exactly while the developer's buttons do.
class DebugPathView {
public:
    // Puts a drawer into the developer view of the level scene being built; none (logged) when the
    // scene has no developer view.
    static DrawPath* Attach();
    // Makes every level scene registered so far build its drawer too. The scenes are composed
    // here, at the top, where both the level and the developer tools are known.
    static void AddToLevelScenes();
};
