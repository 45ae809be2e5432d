#pragma once
#include "engine/Component.h"

// An empty component of a survival scene that was never built.
class SurvivalScene : public Component {};
