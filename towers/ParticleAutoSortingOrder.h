#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class ParticleSystem;

// The drawers of an effect's particles, kept for the templates that carry it; no behaviour.
class ParticleAutoSortingOrder : public Component {
public:
    std::vector<Ref<ParticleSystem>> particleRendererArray;
};
