#include "devtools/AudioManager.h"

#include "devtools/OneShotSound.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/AudioSource.h"

namespace {

AudioSource* PlayOn(GameObject& object, const std::shared_ptr<AudioClip>& clip, float volume, float pitch) {
    auto* source = object.AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->Play();
    // The pitch as the source plays it (it keeps it between 0 and 3): a lower pitch plays the
    // clip longer, a higher one shorter. A source at pitch 0 does not advance; it goes after the
    // clip's own length.
    const float played = source->pitch();
    object.AddComponent<OneShotSound>()->lifeTime = played > 0 ? clip->lengthSeconds() / played : clip->lengthSeconds();
    return source;
}

}  // namespace

AudioSource* AudioManager::Play(const std::shared_ptr<AudioClip>& clip, Transform& emitter, float volume, float pitch) {
    if (!clip) return nullptr;
    GameObject* object = GameObject::Create("Audio: " + clip->name(), &emitter);
    object->transform().SetPosition(emitter.position());
    return PlayOn(*object, clip, volume, pitch);
}

AudioSource* AudioManager::Play(const std::shared_ptr<AudioClip>& clip, Vec2 point, float volume, float pitch) {
    if (!clip) return nullptr;
    GameObject* object = GameObject::Create("Audio: " + clip->name());
    object->transform().SetPosition(point);
    return PlayOn(*object, clip, volume, pitch);
}
