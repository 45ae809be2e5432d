/*
 * Adds two hooks that keep a pointer to the world; the event system is looked up each frame, and
 * without one input is skipped.
 */
#include "engine/ui/UiSystem.h"

#include "engine/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiStateDump.h"

void UiSystem::Install(World& world) {
    World* w = &world;
    world.AddFrameStartHook([w] {
        if (EventSystem* es = EventSystem::ForWorld(*w)) es->ProcessInput();
    });
    world.AddDumpHook([w](nlohmann::json& out) { UiStateDump::Write(*w, out); });
}
