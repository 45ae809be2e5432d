#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/IGameManager.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"
#include "engine/EventBus.h"
#include "engine/Object.h"
#include "engine/audio/AudioClip.h"

class AudioSource;
class Slider;

// The level's audio manager, on the object tagged "EngineAudio": the level's sound sources and
// clips, the voices in the player's language, the music playlist (seventeen tracks in a shuffled
// order, one after another) and the options panel's volume sliders. It starts once the data
// manager and then the level engine have started.
//
// A clip is named by its resource path ("Sounds/SOUND_BUILDING", "voice/German/VOICE_SALE"); an
// empty path is no clip.
class EngineAudio : public Component, public IGameManager, public RegistryEntry {
public:
    using Clip = std::shared_ptr<AudioClip>;

    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;
    // Listens to the pause and options events and makes the sources the template did not give.
    void Awake() override;
    void OnDestroy() override;
    // The playlist.
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

    // Sources: effects one at a time, voices, music, tower upgrades, the strike aiming sound and
    // the four button sounds (each with its own clip).
    Ref<AudioSource> SoundFx, VoiceFx, MusicFx, TowerFx, SoundBomberFx;
    Ref<AudioSource> UIButtonBuy, UIButtonBonus, UIButton, UIButtonLine;

    std::string SOUND_SHOW_SETTINGS = "Sounds/SOUND_SHOW_SETTINGS";
    std::string SOUND_BUILDING = "Sounds/SOUND_BUILDING";
    std::string SOUND_PLACEMENT = "Sounds/SOUND_PLACEMENT";
    std::string SOUND_INVALID_SELECTED = "Sounds/SOUND_INVALID_SELECTED";
    std::string SOUND_BUTTON_TOWER_SELECTED = "Sounds/SOUND_BUTTON_TOWER_SELECTED";
    std::string SOUND_UPGRADE_WAVE = "Sounds/SOUND_UPGRADE_WAVE";
    // The machine gun's ricochets.
    std::string SOUND_RICOCHET1 = "Sounds/SOUND_RICOCHET1";
    std::string SOUND_RICOCHET2 = "Sounds/SOUND_RICOCHET2";
    std::string SOUND_RICOCHET3 = "Sounds/SOUND_RICOCHET3";
    // The voices; the start replaces each by the clip of the same name in the voice language.
    std::string VOICE_NEXT_WAVE = "voice/English/VOICE_NEXT_WAVE";
    std::string VOICE_UPDATE = "voice/English/VOICE_UPDATE";
    std::string VOICE_UPDATE_COMPLETE = "voice/English/VOICE_UPDATE_COMPLETE";
    std::string VOICE_CONSTRUCTION_COMPLETE = "voice/English/VOICE_CONSTRUCTION_COMPLETE";
    std::string VOICE_HELLFIRE = "voice/English/VOICE_HELLFIRE";
    std::string VOICE_SALE = "voice/English/VOICE_SALE";
    // Victory music with no health lost, and with health lost.
    std::string MUSIC_WIN_20 = "Music/MUSIC_WIN_20";
    std::string MUSIC_WIN = "Music/MUSIC_WIN";

    // The music tracks' resource paths in play order, and the next one to play.
    std::vector<std::string> TrackList;
    int indexTrack = 0;
    static constexpr int MAX_TRACK_COUNT = 17;

    // The options panel's volume sliders (0 to 1); the panel gives them before the managers start.
    Ref<Slider> SliderSound, SliderMusic;
    // The voice language: "English", "German" or "Russian".
    std::string LangSelected = "English";

    // "voice/<LangSelected>/<nameClip>" when a clip is there, else empty.
    std::string GetVoiceClip(const std::string& nameClip) const;
    // Plays a voice, cutting off the one playing; an empty or missing clip is ignored.
    void playVoice(const std::string& clip);
    // Makes the clip the effects source's and plays it, cutting off the sound playing there.
    void playSound(const std::string& clip);
    // Plays the clip once on the effects source at a volume, leaving the source's own clip.
    void playSound(const std::string& clip, float vol);
    void playButtonBonus();
    void playButtonBuy();
    void playSoundBomberFx();
    // The last clips given to playSound and playVoice (what a player heard last).
    const std::string& lastSound() const { return lastSound_; }
    const std::string& lastVoice() const { return lastVoice_; }
    // Value-changed handlers of the two sliders.
    void SoundVolume();
    void MusicVolume();
    // Listeners of the pause and options events: the pause plays nothing, every options event
    // (opening and closing) plays the settings sound.
    void OnLevelPause(bool isPause);
    void OnLevelSetting(bool isSetting);

    // "English", "German" or "Russian" for a chosen language; any other gives "English".
    static std::string VoiceLanguage(std::string_view languageSelected);
    // "Music/track01" … "Music/track17".
    static std::vector<std::string> MakeTrackList();
    // Shuffles the tracks from a seed; the game's random sequence is left as it was.
    static void ShuffleTracks(std::vector<std::string>& tracks, std::uint32_t seed);
    // The clip at a resource path in the data folder or among the generated sounds, or none.
    static Clip LoadClip(std::string_view resourcePath);

private:
    Routine StartWait();
    // The tracks from the first that loads, on from indexTrack.
    void PlayNextTrack();
    // Music into the mixer's "Music" group, every other source into "Sound".
    void RouteToMixer();
    // One slider's handler: the mixer level, the player's setting and the source's pause.
    void ApplyVolume(bool music);

    ManagerStatus status_ = ManagerStatus::Shutdown;
    std::string lastSound_, lastVoice_;
    EventBus::ListenerId pauseListener_ = 0;
    EventBus::ListenerId settingListener_ = 0;
    int soundSliderHandler_ = 0;
    int musicSliderHandler_ = 0;
};
