/*
 * Drives AudioSource components inside a World against a silent device, so playback is judged by
 * isPlaying() and time() alone. AudioStage wires the pieces together: it writes sine clips into
 * two temporary folders, points Paths at them, and makes its own device and that device's mixer
 * the ones the engine uses. The tests then move time with Frames, which steps the world first and
 * the device second at 60 frames per second.
 */
#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameMixer.h"

namespace {

// A silent main device and a data folder with one clip of one second, "Sounds/beep".
struct AudioStage {
    TempFolder data;
    TempFolder generated;
    SilentAudioDevice device;
    World world;
    // Declared after the world it refers to, so it is destroyed first.
    WorldScope scope{world};

    AudioStage() {
        // 22050 frames are one second at the helper's default rate, so the 44100 frames of the
        // theme last two.
        WriteSineWav(data / "Sounds/beep.wav", 22050);
        WriteSineWav(generated / "Music/theme.wav", 44100);
        Paths::SetDataDir(data.path);
        Paths::SetGeneratedDir(generated.path);
        AudioDevice::SetMain(&device);
        GameMixer::SetUp(device.mixer());
    }
    // Runs before the members are destroyed, so the main device pointer and the paths are reset
    // while the device and folders still exist.
    ~AudioStage() {
        AudioDevice::SetMain(nullptr);
        Paths::ResetToDefaults();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(1.0 / 60);
            device.Update(1.0 / 60);
        }
    }
};

}  // namespace

TEST(AudioSource, PlaysAClipByResourcePathFromEitherFolder) {
    AudioStage stage;
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    ASSERT_TRUE(source->SetClip("Sounds/beep"));
    ASSERT_TRUE(source->clip());
    EXPECT_NEAR(source->clip()->length(), 1.0f, 1e-3f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // 30 frames are 0.5 s; the tolerance of 0.02 leaves room for one frame (0.0167 s). The next 40
    // bring the total to 1.17 s, past the end.
    stage.Frames(30);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    stage.Frames(40);
    EXPECT_FALSE(source->isPlaying());  // the clip is over

    // Made at build time: found in the generated folder.
    EXPECT_TRUE(source->SetClip("Music/theme"));
    EXPECT_NEAR(source->clip()->length(), 2.0f, 1e-3f);
}

TEST(AudioSource, MissingOrEscapingPathsGiveNoClip) {
    AudioStage stage;
    Log::SetQuiet(true);
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    int errors = Log::ErrorCount();
    EXPECT_FALSE(source->SetClip("Sounds/none"));
    EXPECT_FALSE(source->clip());
    EXPECT_FALSE(source->SetClip("../outside/beep"));
    // Both calls return false, yet together they log a single error.
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    Log::SetQuiet(false);
}

TEST(AudioSource, LoopPauseAndStop) {
    AudioStage stage;
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->SetClip("Sounds/beep");
    source->SetLoop(true);
    source->Play();
    // 1.5 s of a looping one-second clip: half way through the second pass.
    stage.Frames(90);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    stage.Frames(30);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    source->UnPause();
    stage.Frames(6);
    EXPECT_NEAR(source->time(), 0.6f, 0.02f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST(AudioSource, PlayOnAwakeAndDisablingStops) {
    AudioStage stage;
    GameObject* o = GameObject::Create("speaker");
    stage.world.BeginBuild();
    GameObject* built = GameObject::Create("built");
    auto* onAwake = built->AddComponent<AudioSource>();
    // Set between BeginBuild and EndBuild; playback is expected as soon as EndBuild returns,
    // without a frame.
    onAwake->playOnAwake = true;
    onAwake->SetClip("Sounds/beep");
    stage.world.EndBuild();
    EXPECT_TRUE(onAwake->isPlaying());
    auto* source = o->AddComponent<AudioSource>();
    source->SetClip("Sounds/beep");
    source->Play();
    o->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSource, PlaysIntoTheGameMixerGroups) {
    AudioStage stage;
    Log::SetQuiet(true);
    auto* source = GameObject::Create("music")->AddComponent<AudioSource>();
    source->SetClip("Music/theme");
    source->SetVolume(0.5f);
    ASSERT_TRUE(source->SetOutputAudioMixerGroup(GameMixer::MusicGroup));
    EXPECT_EQ(source->outputAudioMixerGroup()->name(), "Music");
    EXPECT_TRUE(stage.device.mixer().SetFloat(GameMixer::MusicVolume, -6.0206f));
    // -80 must count as full silence: taken as plain decibels it would be a gain of 0.0001, above
    // the tolerance of 1e-6 below.
    EXPECT_TRUE(stage.device.mixer().SetFloat(GameMixer::SoundVolume, -80));
    source->Play();
    // Half the volume through a group at half the gain.
    AudioMixerGroup* group = source->outputAudioMixerGroup();
    EXPECT_NEAR(group->EffectiveGain() * source->volume(), 0.25f, 1e-3f);
    EXPECT_NEAR(stage.device.mixer().FindGroup(GameMixer::SoundGroup)->EffectiveGain(), 0, 1e-6f);
    // An unknown group is refused and also clears the output; the Music group set earlier is not
    // kept.
    EXPECT_FALSE(source->SetOutputAudioMixerGroup("Voices"));
    EXPECT_EQ(source->outputAudioMixerGroup(), nullptr);
    Log::SetQuiet(false);
}
