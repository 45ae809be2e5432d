#pragma once
#include "engine/Component.h"

// Kept for the scenes that carry it; it does nothing.
class CanvasAutoResize : public Component {};
