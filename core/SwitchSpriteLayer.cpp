/*
 * Answers a trigger contact with a tag comparison and leaves all state untouched.
 */
#include "core/SwitchSpriteLayer.h"

#include "engine/GameObject.h"

bool SwitchSpriteLayer::OnTriggerEnter2D(const GameObject& other) const {
    return other.CompareTag(TagFilter);
}
