// The level audio manager in the real level scene on the silent sound device: the playlist in its
// shuffled order, the voices of the player's language, the settings sound and the volume sliders.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/EngineDefine.h"
#include "core/Managers.h"
#include "engine/EventBus.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameMixer.h"
#include "engine/ui/Slider.h"
#include "engine/AudioFixtures.h"
#include "level/EngineLevel.h"
#include "level/LevelScenes.h"
#include "services/Services.h"

namespace {

// World and sound device advance by this same amount, so a sound's length can be counted in
// frames: 0.1 s is six.
constexpr double kFrame = 1.0 / 60;
const char* kVoices[] = {"VOICE_NEXT_WAVE", "VOICE_UPDATE", "VOICE_SALE", "VOICE_UPDATE_COMPLETE",
                         "VOICE_CONSTRUCTION_COMPLETE", "VOICE_HELLFIRE"};

// The sounds of a level, short, in a generated folder of the test's own.
struct SoundFolder {
    TempFolder folder;
    // Without track 5 the manager's list still names it but no file is there, which is the case of
    // a missing track.
    explicit SoundFolder(bool withTrack05 = true) {
        for (int n = 1; n <= 17; ++n)
            if (withTrack05 || n != 5)
                WriteSineWav(folder / FormatInvariant("audio/Music/track{0:00}.wav", n), 2205);  // 0.1 s
        // Three languages have a folder; a player with another one, such as French, is expected to
        // hear English.
        for (const char* language : {"English", "German", "Russian"})
            for (const char* voice : kVoices)
                WriteSineWav(folder / (std::string("audio/voice/") + language + "/" + voice + ".wav"), 1000);
        WriteSineWav(folder / "audio/Sounds/SOUND_SHOW_SETTINGS.wav", 4410);
    }
};

// A whole running level, ready once constructed. The order of the members matters: they are
// destroyed in reverse, so the world goes before the device and the services its objects use, and
// the settings store goes last.
struct LevelAudio {
    SettingsStore::ScopedCurrent store;
    std::unique_ptr<Services> services;
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
    // Initialised before the constructor's body replaces the main device, so it holds the one to
    // restore.
    AudioDevice* previousDevice = AudioDevice::Main();
    World world;
    WorldScope scope{world};
    EngineAudio* audio = nullptr;
    Slider* sound = nullptr;
    Slider* music = nullptr;

    // The level scene with the player's language (none: not chosen) and two volume sliders.
    explicit LevelAudio(const SoundFolder& sounds, const char* language = nullptr) {
        Log::SetQuiet(true);
        // Stored before the services and the scene exist, so the managers find the choice when
        // they start.
        if (language) SettingsStore::Current().SetString(DataManagerDefine::STR_LANGUAGE_SELECTED, language);
        Paths::SetGeneratedDir(sounds.folder.path);
        AudioDevice::SetMain(device.get());
        GameMixer::SetUp(device->mixer());
        ServicesConfig config;
        services = std::make_unique<Services>(std::move(config));
        Services::SetCurrent(services.get());
        // The silent device gets its time only from this hook. Without it no clip would reach its
        // end and the playlist would stay on its first track. The hook captures this object, which
        // therefore must not be copied or moved.
        world.AddFrameStartHook([this] {
            services->Update();
            device->Update(kFrame);
        });
        RegisterLevelScenes();
        EXPECT_TRUE(world.LoadSceneNow("Level 01"));
        audio = GameObject::FindWithTag("EngineAudio")->GetComponent<EngineAudio>();
        // The options panel's sliders, given before the managers start.
        sound = GameObject::Create("SliderSound")->AddComponent<Slider>();
        music = GameObject::Create("SliderMusic")->AddComponent<Slider>();
        audio->SliderSound = sound;
        audio->SliderMusic = music;
        // Gives up after 600 frames, ten seconds of game time, so a manager that fails to start
        // shows up as a wrong status and not as an endless loop.
        for (int i = 0; i < 600 && audio->status() != ManagerStatus::Started; ++i) world.Step(kFrame);
    }
    // The body runs before any member is destroyed, so the global pointers are taken off the
    // services and the device while both still exist.
    ~LevelAudio() {
        Services::SetCurrent(nullptr);
        AudioDevice::SetMain(previousDevice);
        Paths::SetGeneratedDir(TD_GENERATED_DIR);
        Log::SetQuiet(false);
    }

    // A clip's name has no folder, while the entries of TrackList do; the prefix makes the two
    // comparable. With no source or no clip the result is empty.
    std::string Track() const {
        const AudioSource* source = audio->MusicFx.Get();
        return source && source->clip() ? "Music/" + source->clip()->name() : "";
    }
    // The tracks as they start, over `frames` frames.
    std::vector<std::string> Played(int frames) {
        // Starts with the track already on, then adds one whenever the name changes. A track
        // followed directly by itself counts once, but after a frame without a clip the same name
        // is added again.
        std::vector<std::string> played;
        std::string last = Track();
        if (!last.empty()) played.push_back(last);
        for (int i = 0; i < frames; ++i) {
            world.Step(kFrame);
            std::string now = Track();
            if (now != last && !now.empty()) played.push_back(now);
            last = now;
        }
        return played;
    }
    float Decibels(const char* parameter) const {
        float value = 0;
        device->mixer().GetFloat(parameter, value);
        return value;
    }
};

}  // namespace

TEST(LevelAudioManager, PlaysTheTracksInItsShuffledOrderAndStartsAgainAfterTheLast) {
    SoundFolder sounds;
    LevelAudio level(sounds);
    ASSERT_EQ(level.audio->status(), ManagerStatus::Started);
    ASSERT_EQ(level.audio->TrackList.size(), 17u);
    EXPECT_NE(level.audio->TrackList, EngineAudio::MakeTrackList()) << "shuffled";

    // A track of 0.1 s takes six frames; nine for each leave three to spare for the change to the
    // next. That is enough for all 17 and the first one again.
    std::vector<std::string> played = level.Played(18 * 9);
    ASSERT_GE(played.size(), 18u);
    for (size_t i = 0; i < 17; ++i) EXPECT_EQ(played[i], level.audio->TrackList[i]) << i;
    EXPECT_EQ(played[17], level.audio->TrackList[0]) << "the eighteenth is the first again";
    // A looping source would not come to an end, and the manager could not move on.
    EXPECT_FALSE(level.audio->MusicFx->loop());
    EXPECT_EQ(level.audio->MusicFx->outputAudioMixerGroup(), level.device->mixer().FindGroup("Music"));
    EXPECT_EQ(level.audio->SoundFx->outputAudioMixerGroup(), level.device->mixer().FindGroup("Sound"));
}

TEST(LevelAudioManager, AMissingTrackIsPassedOver) {
    SoundFolder sounds(false);
    LevelAudio level(sounds);
    std::vector<std::string> expected;
    // Built from this level's own shuffled list, so the expected order holds wherever the missing
    // track landed.
    for (const std::string& track : level.audio->TrackList)
        if (track != "Music/track05") expected.push_back(track);
    std::vector<std::string> played = level.Played(17 * 9);
    // The playlist starts over after its last track, so more than the 16 expected may have been
    // heard; the surplus is cut. Too few still fail, because the sizes then differ.
    played.resize(std::min(played.size(), expected.size()));
    EXPECT_EQ(played, expected);
}

TEST(LevelAudioManager, TheVoicesComeFromThePlayersLanguageFolder) {
    struct Case {
        const char* selected;  // null: none stored
        const char* folder;
    };
    SoundFolder sounds;
    // The first three have voices of their own. French is stored but has none, and null leaves the
    // setting out; both end at English.
    for (const Case& c : {Case{"German", "German"}, Case{"Russian", "Russian"}, Case{"English", "English"},
                          Case{"French", "English"}, Case{nullptr, "English"}}) {
        SCOPED_TRACE(c.selected ? c.selected : "(none)");
        // A new level for each case, since the language has to be stored before the managers
        // start.
        LevelAudio level(sounds, c.selected);
        ASSERT_EQ(level.audio->status(), ManagerStatus::Started);
        EXPECT_EQ(level.audio->LangSelected, c.folder);
        // Pointers to members let one loop check all six voice fields of the level.
        for (auto voice : {&EngineAudio::VOICE_NEXT_WAVE, &EngineAudio::VOICE_UPDATE, &EngineAudio::VOICE_SALE,
                            &EngineAudio::VOICE_UPDATE_COMPLETE, &EngineAudio::VOICE_CONSTRUCTION_COMPLETE,
                            &EngineAudio::VOICE_HELLFIRE}) {
            const std::string& clip = level.audio->*voice;
            // A search backwards from position 0 can only match at the very start, so this tests
            // the prefix.
            EXPECT_EQ(clip.rfind(std::string("voice/") + c.folder + "/VOICE_", 0), 0u) << clip;
        }
        // The clip is only 1000 samples, under 0.05 s, but no frame is stepped before the checks
        // below, so it cannot run out.
        level.audio->playVoice(level.audio->VOICE_SALE);
        EXPECT_TRUE(level.audio->VoiceFx->isPlaying());
        EXPECT_EQ(level.audio->VoiceFx->clip()->name(), "VOICE_SALE");
        // A missing voice is not played and cuts nothing off.
        level.audio->playVoice("");
        level.audio->playVoice(std::string("voice/") + c.folder + "/VOICE_NONE");
        EXPECT_EQ(level.audio->VoiceFx->clip()->name(), "VOICE_SALE");
        EXPECT_TRUE(level.audio->VoiceFx->isPlaying());
    }
}

TEST(LevelAudioManager, EveryOptionsEventPlaysTheSettingsSoundAndThePauseEventNothing) {
    SoundFolder sounds;
    LevelAudio level(sounds);
    AudioSource* fx = level.audio->SoundFx.Get();
    ASSERT_EQ(level.audio->SOUND_SHOW_SETTINGS, "Sounds/SOUND_SHOW_SETTINGS");
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "opening" : "closing");
        // Stopped first, so that a sound left from the opening event cannot pass for one started
        // by the closing event.
        fx->Stop();
        EventBus::Current().Broadcast(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING, open);
        EXPECT_TRUE(fx->isPlaying());
        ASSERT_TRUE(fx->clip());
        EXPECT_EQ(fx->clip()->name(), "SOUND_SHOW_SETTINGS");
        EXPECT_EQ(level.audio->lastSound(), level.audio->SOUND_SHOW_SETTINGS);
    }
    fx->Stop();
    // Compared with the count before the event and not with 0, as errors logged while the level
    // started would count too.
    int errors = Log::ErrorCount();
    EventBus::Current().Broadcast(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, true);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(Log::ErrorCount(), errors) << "the pause event always has its listener";
}

TEST(LevelAudioManager, TheSlidersSetTheMixerThePlayersVolumesAndPauseTheirSource) {
    SoundFolder sounds;
    LevelAudio level(sounds);
    DataManager* dm = Managers::dataManager.Get();
    ASSERT_NE(dm, nullptr);
    EXPECT_FLOAT_EQ(level.sound->value(), dm->UserData.SoundVolume);
    EXPECT_FLOAT_EQ(level.music->value(), dm->UserData.MusicVolume);
    EXPECT_FALSE(dm->ModifyUserData) << "setting the sliders at the start changes nothing";

    // Two frames let the track get under way, so that its position is above 0 when it is paused,
    // yet well short of its six-frame end.
    level.world.StepFrames(2, kFrame);
    ASSERT_TRUE(level.audio->MusicFx->isPlaying());
    std::string track = level.Track();
    level.music->SetValue(0);
    EXPECT_FLOAT_EQ(dm->UserData.MusicVolume, 0);
    EXPECT_TRUE(dm->ModifyUserData);
    EXPECT_FLOAT_EQ(level.Decibels("musicVolume"), AudioMixer::SilenceDecibels);
    EXPECT_FALSE(level.audio->MusicFx->isPlaying());
    float position = level.audio->MusicFx->time();
    EXPECT_GT(position, 0) << "paused, not stopped";
    // 30 frames are half a second, five times the length of a track. Had the manager taken the
    // silent source for a finished one, the next track would have come on by now.
    level.world.StepFrames(30, kFrame);
    EXPECT_EQ(level.Track(), track) << "no new track while the music is off";
    EXPECT_FLOAT_EQ(level.audio->MusicFx->time(), position);

    level.music->SetValue(0.5f);
    EXPECT_NEAR(level.Decibels("musicVolume"), DataManager::VolumeToDecibels(0.5f), 1e-4);
    EXPECT_TRUE(level.audio->MusicFx->isPlaying()) << "the paused track goes on where it stopped";
    EXPECT_EQ(level.Track(), track);

    // The sound slider has its own mixer parameter and its own stored volume, apart from those of
    // the music.
    level.sound->SetValue(0.25f);
    EXPECT_FLOAT_EQ(dm->UserData.SoundVolume, 0.25f);
    EXPECT_NEAR(level.Decibels("soundVolume"), DataManager::VolumeToDecibels(0.25f), 1e-4);
}

TEST(LevelAudioManager, NoTrackStartsAfterTheLevelsEnd) {
    SoundFolder sounds;
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // A new level for each ending, so that only one of the two flags is set at a time.
        LevelAudio level(sounds);
        EngineLevel* engine = Managers::engineLevel.Get();
        ASSERT_NE(engine, nullptr);
        (won ? engine->isLevelEnd : engine->isGameOver) = true;
        // Stopping the source looks like the end of a track, which would normally bring on the
        // next. The flag is set before it, so no frame runs with the music stopped and the level
        // still going.
        level.audio->MusicFx->Stop();
        std::string last = level.Track();
        // The stopped source may keep its clip, which Played then lists first. Nothing may follow
        // it in 60 frames, time enough for several tracks.
        EXPECT_EQ(level.Played(60), (last.empty() ? std::vector<std::string>{} : std::vector<std::string>{last}));
        EXPECT_FALSE(level.audio->MusicFx->isPlaying());
    }
}
