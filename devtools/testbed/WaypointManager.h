#pragma once
#include "engine/Component.h"

// An empty component for waypoints that were never built.
class WaypointManager : public Component {};
