#pragma once
#include "engine/Component.h"

// A marker that some explosion templates carry; it has no behaviour.
class ExplosionOptions : public Component {};
