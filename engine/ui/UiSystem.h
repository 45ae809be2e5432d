#pragma once

class World;

// Wires the user interface into a world's frame: the event system handles the frame's pointers
// at the frame start (install it after the input's own frame-start hook), and the state dump gets
// its "ui" section. Drawing is the renderer's: UiRenderer at the draw point.
class UiSystem {
public:
    static void Install(World& world);
};
