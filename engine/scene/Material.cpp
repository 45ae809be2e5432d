/*
 * Wraps a sprite found by name in a new shared material.
 */
#include "engine/scene/Material.h"

#include "engine/scene/Sprites.h"

std::shared_ptr<Material> Material::Create(std::string_view spriteName) {
    return std::make_shared<Material>(Sprites::Get(spriteName));
}
