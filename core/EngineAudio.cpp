/*
 * Runs a level's sound: a playlist checked every frame, effects, voices and two volume sliders.
 * Startup only launches StartWait, which waits for the data manager and then the level state
 * before it resolves the voices, shuffles the tracks and sets status_ to Started. Until then
 * Update and ApplyVolume return at once. Clips travel as resource paths and are loaded through
 * LoadClip when needed, so a missing one shows up as a null clip at that moment.
 */
#include "core/EngineAudio.h"

#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/EngineDefine.h"
#include "core/ILevelState.h"
#include "core/Managers.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Slider.h"
#include "services/Services.h"

namespace {

// A null manager counts as not started, so the waits in StartWait also cover one that is not
// registered yet.
bool IsStarted(const IGameManager* manager) {
    return manager && manager->status() == ManagerStatus::Started;
}

// The voice fields with the names their clips have in every language.
struct VoiceField {
    // A pointer to member lets one table serve both StartWait, which rewrites the fields, and
    // DumpState, which reads them.
    std::string EngineAudio::*field;
    const char* name;
};
constexpr VoiceField kVoices[] = {
    {&EngineAudio::VOICE_NEXT_WAVE, "VOICE_NEXT_WAVE"},
    {&EngineAudio::VOICE_UPDATE, "VOICE_UPDATE"},
    {&EngineAudio::VOICE_SALE, "VOICE_SALE"},
    {&EngineAudio::VOICE_UPDATE_COMPLETE, "VOICE_UPDATE_COMPLETE"},
    {&EngineAudio::VOICE_CONSTRUCTION_COMPLETE, "VOICE_CONSTRUCTION_COMPLETE"},
    {&EngineAudio::VOICE_HELLFIRE, "VOICE_HELLFIRE"},
};

// The name of a clip: the last part of its resource path.
std::string ClipName(const std::string& path) {
    // "voice/English/VOICE_SALE" gives "VOICE_SALE"; a path without a slash comes back whole.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The low 32 bits of the local time in 100-nanosecond ticks.
std::uint32_t LocalTickSeed() {
    // Without services the system clock's own count stands in; its unit may differ, which is
    // harmless for a seed, where only variation matters.
    std::int64_t ticks = Services::HasCurrent()
                             ? Services::Current().Device().NowTicks()
                             : std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks);
}

}  // namespace

void EngineAudio::BindToRegistry() {
    Managers::engineAudio = this;
}

void EngineAudio::Awake() {
    auto make = [this](Ref<AudioSource>& source, const char* name) {
        // A source that is already set is kept; only a missing one gets a new child object of its
        // own.
        if (source) return;
        source = GameObject::Create(name, &transform())->AddComponent<AudioSource>();
    };
    make(SoundFx, "SoundFx");
    make(VoiceFx, "VoiceFx");
    make(MusicFx, "MusicFx");
    make(TowerFx, "TowerFx");

    EventBus& bus = EventBus::Current();
    // The callbacks capture a Ref and test it on each call instead of relying on a raw this that
    // may have gone.
    Ref<EngineAudio> self(this);
    pauseListener_ = bus.AddListener<bool>(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, [self](bool isPause) {
        if (EngineAudio* audio = self.Get()) audio->OnLevelPause(isPause);
    });
    settingListener_ = bus.AddListener<bool>(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING, [self](bool isSetting) {
        if (EngineAudio* audio = self.Get()) audio->OnLevelSetting(isSetting);
    });
}

void EngineAudio::OnDestroy() {
    EventBus& bus = EventBus::Current();
    bus.RemoveListener(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, pauseListener_);
    bus.RemoveListener(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING, settingListener_);
    // The sliders come from the options panel and may be absent by now, so each is tested before
    // its handler is removed.
    if (Slider* slider = SliderSound.Get()) slider->onValueChanged.RemoveListener(soundSliderHandler_);
    if (Slider* slider = SliderMusic.Get()) slider->onValueChanged.RemoveListener(musicSliderHandler_);
}

void EngineAudio::Startup() {
    status_ = ManagerStatus::Initializing;
    StartRoutine(StartWait());
}

Routine EngineAudio::StartWait() {
    while (!IsStarted(Managers::dataManager.Get())) co_await Wait::Frame();
    // Read only after the data manager has started, and before the voice loop below, because
    // GetVoiceClip builds its paths from LangSelected.
    LangSelected =
        VoiceLanguage(SettingsStore::Current().GetString(DataManagerDefine::STR_LANGUAGE_SELECTED, "English"));
    while (!IsStarted(Managers::levelState.Get())) co_await Wait::Frame();

    // The sliders the options panel gave by now; the handlers ignore the values set here, since
    // the manager has not started yet.
    Ref<EngineAudio> self(this);
    if (Slider* slider = SliderSound.Get())
        soundSliderHandler_ = slider->onValueChanged.AddListener([self](float) {
            if (EngineAudio* audio = self.Get()) audio->SoundVolume();
        });
    if (Slider* slider = SliderMusic.Get())
        musicSliderHandler_ = slider->onValueChanged.AddListener([self](float) {
            if (EngineAudio* audio = self.Get()) audio->MusicVolume();
        });
    if (DataManager* dm = Managers::dataManager.Get()) {
        if (Slider* slider = SliderSound.Get()) slider->SetValue(dm->UserData.SoundVolume);
        if (Slider* slider = SliderMusic.Get()) slider->SetValue(dm->UserData.MusicVolume);
    }

    // A voice the scene left without a clip is still looked up by the field's own name.
    for (const VoiceField& voice : kVoices) {
        // Only the last part of the scene's path counts: with German chosen,
        // "voice/English/VOICE_SALE" becomes "voice/German/VOICE_SALE". If no such clip loads, the
        // field ends up empty and playVoice ignores it.
        std::string& clip = this->*voice.field;
        clip = GetVoiceClip(clip.empty() ? std::string(voice.name) : ClipName(clip));
    }

    RouteToMixer();
    // A looping track would never stop, and Update moves on only once the source is no longer
    // playing.
    if (AudioSource* music = MusicFx.Get()) music->SetLoop(false);
    TrackList = MakeTrackList();
    indexTrack = 0;
    // The shuffle happens once per start, so after the last track the same order plays again.
    ShuffleTracks(TrackList, LocalTickSeed());
    // Set last, since this opens Update and ApplyVolume, which rely on the sliders, routing and
    // track list prepared above.
    status_ = ManagerStatus::Started;
}

void EngineAudio::RouteToMixer() {
    AudioDevice* device = AudioDevice::Main();
    if (!device) return;
    // The data manager's volumes set these two groups; a mixer without them plays into Master.
    AudioMixerGroup* music = device->mixer().FindGroup("Music");
    AudioMixerGroup* sound = device->mixer().FindGroup("Sound");
    // The list holds the members' addresses, so MusicFx is recognised by which member it is, even
    // if another member refers to the same source.
    for (Ref<AudioSource>* source : {&SoundFx, &VoiceFx, &MusicFx, &TowerFx, &SoundBomberFx, &UIButtonBuy,
                                     &UIButtonBonus, &UIButton, &UIButtonLine})
        if (AudioSource* s = source->Get()) s->SetOutputAudioMixerGroup(source == &MusicFx ? music : sound);
}

void EngineAudio::Update() {
    if (status_ != ManagerStatus::Started) return;
    DataManager* dm = Managers::dataManager.Get();
    // With the music volume at 0 no track is started, so a muted playlist stays where it is.
    if (!IsStarted(dm) || dm->UserData.MusicVolume <= 0) return;
    if (ILevelState* level = Managers::levelState.Get(); level && level->IsOver()) return;
    AudioSource* music = MusicFx.Get();
    if (!music || music->isPlaying()) return;
    // A paused track (music volume 0) waits where it stopped; a finished or unstarted one moves on.
    float position = music->time();
    const Clip& current = music->clip();
    // For a track 180 seconds long, a stop at 42 is a pause and is left alone, while 0 or exactly
    // 180 leads to the next track. The comparison is exact, so the source has to report precisely
    // the clip's length, or 0, at its end.
    if (position != 0 && !(current && position == current->length())) return;
    PlayNextTrack();
}

void EngineAudio::PlayNextTrack() {
    if (indexTrack >= MAX_TRACK_COUNT) indexTrack = 0;
    // TrackList is public and may hold fewer than MAX_TRACK_COUNT entries: with 5 tracks, index 5
    // goes back to 0. An empty list returns before it is indexed.
    if (indexTrack >= static_cast<int>(TrackList.size())) {
        indexTrack = 0;
        if (TrackList.empty()) return;
    }
    if (Clip clip = LoadClip(TrackList[static_cast<size_t>(indexTrack)])) {
        // Update has already returned if MusicFx is null, so the pointer is used untested; a new
        // caller of this method must make the same check.
        AudioSource* music = MusicFx.Get();
        music->Stop();
        // The previous track is released with the source's last hold on it.
        music->SetClip(std::move(clip));
        music->Play();
    }
    // A missing track is passed over: the next frame tries the one after it.
    ++indexTrack;
}

// The clip is loaded only to learn whether it exists; the caller gets the path, and playVoice
// loads it again.
std::string EngineAudio::GetVoiceClip(const std::string& nameClip) const {
    std::string path = FormatInvariant("voice/{0}/{1}", LangSelected, nameClip);
    return LoadClip(path) ? path : std::string();
}

void EngineAudio::playVoice(const std::string& clip) {
    if (clip.empty()) return;
    // Recorded before loading, so a clip that turns out to be missing still counts as the last
    // voice, while an empty path leaves the earlier one.
    lastVoice_ = clip;
    AudioSource* voice = VoiceFx.Get();
    Clip loaded = LoadClip(clip);
    if (!voice || !loaded) return;
    voice->SetClip(std::move(loaded));
    voice->Play();
}

void EngineAudio::playSound(const std::string& clip) {
    lastSound_ = clip;
    AudioSource* sound = SoundFx.Get();
    if (!sound) return;
    // Stopping comes before loading, so an empty or missing clip silences the source and leaves it
    // without a clip.
    sound->Stop();
    Clip loaded = clip.empty() ? nullptr : LoadClip(clip);
    // Passed without a move because the next line still tests it.
    sound->SetClip(loaded);
    if (loaded) sound->Play();
}

void EngineAudio::playSound(const std::string& clip, float vol) {
    AudioSource* sound = SoundFx.Get();
    Clip loaded = clip.empty() ? nullptr : LoadClip(clip);
    // An empty or missing clip leaves the source as it is, where the overload without a volume
    // would silence it.
    if (!sound || !loaded) return;
    sound->PlayOneShot(std::move(loaded), vol);
}

void EngineAudio::playButtonBonus() {
    if (AudioSource* source = UIButtonBonus.Get()) source->Play();
}

void EngineAudio::playButtonBuy() {
    if (AudioSource* source = UIButtonBuy.Get()) source->Play();
}

void EngineAudio::playSoundBomberFx() {
    if (AudioSource* source = SoundBomberFx.Get()) source->Play();
}

void EngineAudio::SoundVolume() {
    ApplyVolume(false);
}

void EngineAudio::MusicVolume() {
    ApplyVolume(true);
}

// Both sliders share this path. The status check keeps the values StartWait puts on the sliders
// from being written back as if the player had changed them.
void EngineAudio::ApplyVolume(bool music) {
    if (status_ != ManagerStatus::Started) return;
    Slider* slider = music ? SliderMusic.Get() : SliderSound.Get();
    DataManager* dm = Managers::dataManager.Get();
    if (!slider || !dm) return;
    float value = slider->value();
    if (music) {
        dm->SetMusicVolume(value);
        dm->UserData.MusicVolume = value;
    } else {
        dm->SetSoundVolume(value);
        dm->UserData.SoundVolume = value;
    }
    dm->ModifyUserData = true;
    if (AudioSource* source = music ? MusicFx.Get() : SoundFx.Get()) {
        // At 0 the source is paused rather than stopped, so it keeps its position: moving the
        // music slider from 0 to 0.3 resumes the track where it was, and Update does not skip it
        // meanwhile. The sound slider pauses only SoundFx, not the other effect sources.
        if (value <= 0)
            source->Pause();
        else
            source->UnPause();
    }
}

void EngineAudio::OnLevelPause(bool isPause) {
    // The pause event always has this listener, even with no tower on the map; it plays nothing.
    (void)isPause;
}

void EngineAudio::OnLevelSetting(bool isSetting) {
    // Heard when the options panel opens and when it closes.
    (void)isSetting;
    // This goes through the shared effects source, so it cuts off a sound playing there and
    // becomes lastSound_.
    playSound(SOUND_SHOW_SETTINGS);
}

// The match is exact, so "german" or "French" both give "English", and the result always names one
// of the three voice folders.
std::string EngineAudio::VoiceLanguage(std::string_view languageSelected) {
    for (const char* language : {"English", "German", "Russian"})
        if (languageSelected == language) return language;
    return "English";
}

std::vector<std::string> EngineAudio::MakeTrackList() {
    std::vector<std::string> tracks;
    for (int number = 1; number <= MAX_TRACK_COUNT; ++number)
        tracks.push_back(FormatInvariant("Music/track{0:00}", number));
    return tracks;
}

void EngineAudio::ShuffleTracks(std::vector<std::string>& tracks, std::uint32_t seed) {
    // The generator is shared, so its state is saved before reseeding and put back after the loop;
    // a return in between would leave the game's sequence changed.
    Random::State saved = Random::GetState();
    Random::InitState(static_cast<int>(seed));
    const int count = static_cast<int>(tracks.size());
    for (int i = 0; i < count; ++i) {
        // Each position swaps with one drawn from the whole list, possibly itself, so no track is
        // lost or doubled. For A B C, draws of 2, 0, 2 give C B A, then B C A, then B C A.
        int j = Random::Range(0, count);
        std::swap(tracks[static_cast<size_t>(i)], tracks[static_cast<size_t>(j)]);
    }
    Random::SetState(saved);
}

EngineAudio::Clip EngineAudio::LoadClip(std::string_view resourcePath) {
    AudioDevice* device = AudioDevice::Main();
    // Without an audio device each lookup gives null: StartWait then empties the voices, and the
    // playlist passes over one track per frame.
    if (!device) return nullptr;
    // The generated sounds live in their own folder of the generated one.
    return device->LoadClip(resourcePath, {Paths::DataDir().string(), (Paths::GeneratedDir() / "audio").string(),
                                           Paths::GeneratedDir().string()});
}

void EngineAudio::DumpState(nlohmann::json& fields) const {
    fields["status"] = static_cast<int>(status_);
    fields["LangSelected"] = LangSelected;
    fields["TrackList"] = TrackList;
    fields["indexTrack"] = indexTrack;
    // The two music keys are written only while the source has a clip, so a reader of the dump
    // must allow for their absence.
    if (const AudioSource* music = MusicFx.Get(); music && music->clip()) {
        fields["musicTrack"] = music->clip()->name();
        fields["musicPlaying"] = music->isPlaying();
    }
    nlohmann::json voices = nlohmann::json::object();
    // Keyed by the table's fixed names, so the keys stay the same in each language and an empty
    // value marks a voice without a clip.
    for (const VoiceField& voice : kVoices) voices[voice.name] = this->*voice.field;
    fields["voices"] = voices;
    fields["lastSound"] = lastSound_;
    fields["lastVoice"] = lastVoice_;
}
