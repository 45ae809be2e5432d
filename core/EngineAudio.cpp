#include "core/EngineAudio.h"

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/scene/AudioSource.h"
#include "level/EngineLevel.h"

void EngineAudio::BindToRegistry() {
    Managers::engineAudio = this;
}

void EngineAudio::Awake() {
    auto make = [this](Ref<AudioSource>& source, const char* name) {
        if (source) return;
        source = GameObject::Create(name, &transform())->AddComponent<AudioSource>();
    };
    make(TowerFx, "TowerFx");
    make(SoundFx, "SoundFx");
    make(VoiceFx, "VoiceFx");
}

void EngineAudio::Startup() {
    status_ = ManagerStatus::Initializing;
    StartRoutine(StartupRoutine());
}

Routine EngineAudio::StartupRoutine() {
    while (!Managers::dataManager || Managers::dataManager->status() != ManagerStatus::Started)
        co_await Wait::Frame();
    while (!Managers::engineLevel || Managers::engineLevel->status() != ManagerStatus::Started)
        co_await Wait::Frame();
    status_ = ManagerStatus::Started;
}

void EngineAudio::playSound(const std::string& clip) {
    lastSound_ = clip;
    AudioSource* source = SoundFx.Get();
    if (!source) return;
    source->Stop();
    if (source->SetClip(clip)) source->Play();
}

void EngineAudio::playVoice(const std::string& clip) {
    if (clip.empty()) return;
    lastVoice_ = clip;
    AudioSource* source = VoiceFx.Get();
    if (!source) return;
    if (source->SetClip(clip)) source->Play();
}

void EngineAudio::DumpState(nlohmann::json& fields) const {
    fields["lastSound"] = lastSound_;
    fields["lastVoice"] = lastVoice_;
}
