/*
 * Counts a timer down by each frame's game time; OnEnable refills it, so a reactivated object gets
 * its full time again.
 */
#include "core/AutoDisableObject.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

void AutoDisableObject::Start() {
    timeActiveCounter = timeActive;
}

void AutoDisableObject::OnEnable() {
    timeActiveCounter = timeActive;
}

void AutoDisableObject::Update() {
    timeActiveCounter -= Time::deltaTime();
    if (timeActiveCounter <= 0) gameObject()->SetActive(false);
}
