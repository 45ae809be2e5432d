#pragma once
#include <string>

#include "core/IGameManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"
#include "engine/Object.h"

class AudioSource;

// The level's audio manager: the sources and clips the towers, the tower manager and the shop
// play; music comes later. Starts once the data manager and the level engine have started.
class EngineAudio : public Component, public IGameManager, public RegistryEntry {
public:
    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;
    // Makes the sources the template did not give.
    void Awake() override;

    // The tower effects (the upgrade whirr), the sound effects and the voices.
    Ref<AudioSource> TowerFx, SoundFx, VoiceFx;
    // Clips by resource path.
    std::string SOUND_BUILDING = "Sounds/SOUND_BUILDING";
    std::string SOUND_PLACEMENT = "Sounds/SOUND_PLACEMENT";
    std::string SOUND_INVALID_SELECTED = "Sounds/SOUND_INVALID_SELECTED";
    std::string SOUND_BUTTON_TOWER_SELECTED = "Sounds/SOUND_BUTTON_TOWER_SELECTED";
    std::string SOUND_UPGRADE_WAVE = "Sounds/SOUND_UPGRADE_WAVE";
    std::string SOUND_RICOCHET1 = "Sounds/SOUND_RICOCHET1";
    std::string SOUND_RICOCHET2 = "Sounds/SOUND_RICOCHET2";
    std::string SOUND_RICOCHET3 = "Sounds/SOUND_RICOCHET3";
    std::string VOICE_UPDATE = "voice/English/VOICE_UPDATE";
    std::string VOICE_UPDATE_COMPLETE = "voice/English/VOICE_UPDATE_COMPLETE";
    std::string VOICE_CONSTRUCTION_COMPLETE = "voice/English/VOICE_CONSTRUCTION_COMPLETE";
    std::string VOICE_HELLFIRE = "voice/English/VOICE_HELLFIRE";
    std::string VOICE_SALE = "voice/English/VOICE_SALE";

    // Puts the clip on the sound-effects source, replacing the one it played, and plays it.
    void playSound(const std::string& clip);
    // Puts the clip on the voice source and plays it; an empty or missing clip is ignored.
    void playVoice(const std::string& clip);
    // The last clips given to playSound and playVoice (what a player heard last).
    const std::string& lastSound() const { return lastSound_; }
    const std::string& lastVoice() const { return lastVoice_; }

    void DumpState(nlohmann::json& fields) const override;

private:
    Routine StartupRoutine();
    ManagerStatus status_ = ManagerStatus::Shutdown;
    std::string lastSound_, lastVoice_;
};
