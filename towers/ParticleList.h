#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class ParticleSystem;

// A list of an effect's particle systems, kept for the templates that carry it; no behaviour.
class ParticleList : public Component {
public:
    std::vector<Ref<ParticleSystem>> particles;
};
