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
class EngineAudio : public Component, public IGameManager, public RegistryEntry {
public:
    using Clip = std::shared_ptr<AudioClip>;

    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;
    void Awake() override;
    void OnDestroy() override;
    // The playlist.
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

    // Sources: effects one at a time, voices, music, tower upgrades, the strike aiming sound and
    // the four button sounds (each with its own clip).
    Ref<AudioSource> SoundFx, VoiceFx, MusicFx, TowerFx, SoundBomberFx;
    Ref<AudioSource> UIButtonBuy, UIButtonBonus, UIButton, UIButtonLine;

    Clip SOUND_SHOW_SETTINGS;
    Clip SOUND_INVALID_SELECTED, SOUND_BUILDING, SOUND_PLACEMENT, SOUND_BUTTON_TOWER_SELECTED;
    // The machine gun's ricochets.
    Clip SOUND_RICOCHET1, SOUND_RICOCHET2, SOUND_RICOCHET3;
    Clip SOUND_UPGRADE_WAVE;
    // The voices; the start replaces each by the clip of the same name in the voice language.
    Clip VOICE_NEXT_WAVE, VOICE_UPDATE, VOICE_SALE, VOICE_UPDATE_COMPLETE, VOICE_CONSTRUCTION_COMPLETE, VOICE_HELLFIRE;
    // Victory music with no health lost, and with health lost.
    Clip MUSIC_WIN_20, MUSIC_WIN;

    // The music tracks' resource paths in play order, and the next one to play.
    std::vector<std::string> TrackList;
    int indexTrack = 0;
    static constexpr int MAX_TRACK_COUNT = 17;

    // The options panel's volume sliders (0 to 1).
    Ref<Slider> SliderSound, SliderMusic;
    // The voice language: "English", "German" or "Russian".
    std::string LangSelected = "English";

    // The clip at "voice/<LangSelected>/<nameClip>", or none.
    Clip GetVoiceClip(const std::string& nameClip) const;
    // Plays a voice, cutting off the one playing; an empty clip is ignored.
    void playVoice(const Clip& audioClip);
    // Makes the clip the effects source's and plays it, cutting off the sound playing there.
    void playSound(const Clip& audioClip);
    // Plays the clip once on the effects source at a volume, leaving the source's own clip.
    void playSound(const Clip& audioClip, float vol);
    void playButtonBonus();
    void playButtonBuy();
    void playSoundBomberFx();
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
    // The clip at a resource path in the data or the generated folder, or none.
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
    EventBus::ListenerId pauseListener_ = 0;
    EventBus::ListenerId settingListener_ = 0;
    int soundSliderHandler_ = 0;
    int musicSliderHandler_ = 0;
};
