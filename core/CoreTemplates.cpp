#include "core/CoreTemplates.h"

#include <string>

#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/RemoteConfigApp.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/scene/AudioSource.h"

namespace {

// A source on its own child of the audio manager's object, with its own clip when given.
Ref<AudioSource> AddSource(GameObject& root, const char* name, const char* clip = nullptr, bool loop = false) {
    auto* source = GameObject::Create(name, &root.transform())->AddComponent<AudioSource>();
    if (clip) source->SetClip(EngineAudio::LoadClip(clip));
    source->SetLoop(loop);
    return source;
}

void BuildEngineAudio(GameObject& root) {
    root.SetTag("EngineAudio");
    auto* audio = root.AddComponent<EngineAudio>();
    audio->SoundFx = AddSource(root, "SoundFx");
    audio->VoiceFx = AddSource(root, "VoiceFx");
    audio->MusicFx = AddSource(root, "MusicFx");
    audio->TowerFx = AddSource(root, "TowerFx");
    audio->SoundBomberFx = AddSource(root, "SoundBomberFx", "Sounds/SOUND_AIMING", true);
    audio->UIButtonBuy = AddSource(root, "UIButtonBuy", "Sounds/UI_BUTTON_BUY");
    audio->UIButtonBonus = AddSource(root, "UIButtonBonus", "Sounds/UI_BUTTON_BONUS");
    audio->UIButton = AddSource(root, "UIButton", "Sounds/UI_BUTTON");
    audio->UIButtonLine = AddSource(root, "UIButtonLine", "Sounds/UI_BUTTON_LINE");
}

}  // namespace

void RegisterCoreTemplates() {
    Templates::Register("DataManager", [](GameObject& root) {
        root.SetTag("DataManager");
        root.AddComponent<DataManager>();
    });
    // Made by the data manager when it is created; it keeps itself across scene loads.
    Templates::Register(DataManager::REMOTE_CONFIG_TEMPLATE, [](GameObject& root) {
        root.SetTag(DataManager::REMOTE_CONFIG_TEMPLATE);
        root.AddComponent<RemoteConfigApp>();
    });
    // The level's audio manager with its sources and clips (the options panel gives the sliders).
    Templates::Register("EngineAudio", BuildEngineAudio);
}
