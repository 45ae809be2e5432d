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

    struct Named {
        EngineAudio::Clip EngineAudio::*field;
        const char* path;
    };
    for (const Named& clip : {
             Named{&EngineAudio::SOUND_SHOW_SETTINGS, "Sounds/SOUND_SHOW_SETTINGS"},
             Named{&EngineAudio::SOUND_INVALID_SELECTED, "Sounds/SOUND_INVALID_SELECTED"},
             Named{&EngineAudio::SOUND_BUILDING, "Sounds/SOUND_BUILDING"},
             Named{&EngineAudio::SOUND_PLACEMENT, "Sounds/SOUND_PLACEMENT"},
             Named{&EngineAudio::SOUND_BUTTON_TOWER_SELECTED, "Sounds/SOUND_BUTTON_TOWER_SELECTED"},
             Named{&EngineAudio::SOUND_RICOCHET1, "Sounds/SOUND_RICOCHET1"},
             Named{&EngineAudio::SOUND_RICOCHET2, "Sounds/SOUND_RICOCHET2"},
             Named{&EngineAudio::SOUND_RICOCHET3, "Sounds/SOUND_RICOCHET3"},
             Named{&EngineAudio::SOUND_UPGRADE_WAVE, "Sounds/SOUND_UPGRADE_WAVE"},
             // The English voices; the start takes the player's language in their place.
             Named{&EngineAudio::VOICE_NEXT_WAVE, "voice/English/VOICE_NEXT_WAVE"},
             Named{&EngineAudio::VOICE_UPDATE, "voice/English/VOICE_UPDATE"},
             Named{&EngineAudio::VOICE_SALE, "voice/English/VOICE_SALE"},
             Named{&EngineAudio::VOICE_UPDATE_COMPLETE, "voice/English/VOICE_UPDATE_COMPLETE"},
             Named{&EngineAudio::VOICE_CONSTRUCTION_COMPLETE, "voice/English/VOICE_CONSTRUCTION_COMPLETE"},
             Named{&EngineAudio::VOICE_HELLFIRE, "voice/English/VOICE_HELLFIRE"},
             Named{&EngineAudio::MUSIC_WIN_20, "Music/MUSIC_WIN_20"},
             Named{&EngineAudio::MUSIC_WIN, "Music/MUSIC_WIN"},
         })
        audio->*clip.field = EngineAudio::LoadClip(clip.path);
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
