#pragma once
#include <string>

#include "engine/EventBus.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"

// Small calls the level engine makes on its display controls, each a no-op on a control the
// level scene does not have.
namespace DisplayControls {

inline void SetActive(const Ref<GameObject>& ref, bool active) {
    if (GameObject* o = ref.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

inline bool IsActive(const Ref<GameObject>& ref) {
    GameObject* o = ref.Get();
    return o && o->activeSelf();
}

// Gives a button's image a look, as its sprite and as its override sprite.
inline void SetButtonSprite(const Ref<Button>& ref, const std::string& sprite) {
    if (Button* b = ref.Get())
        if (UiImage* image = b->GetComponent<UiImage>()) {
            image->sprite = sprite;
            image->overrideSprite = sprite;
        }
}

// Broadcasts an event only when someone listens: a level runs before every listener exists,
// and the bus reports an event nobody hears as an error.
inline void BroadcastHeard(const char* event, bool value) {
    if (EventBus::Current().ListenerCount(event) > 0) EventBus::Current().Broadcast(event, value);
}

}  // namespace DisplayControls
