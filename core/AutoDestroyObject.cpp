/*
 * Hands the delay to the engine once, in Start, instead of counting frames itself.
 */
#include "core/AutoDestroyObject.h"

#include "engine/GameObject.h"

void AutoDestroyObject::Start() {
    GameObject::Destroy(gameObject(), duration);
}
