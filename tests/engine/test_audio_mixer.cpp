/*
 * Checks how a volume set in decibels becomes the gain a voice plays at. A parameter has to be
 * exposed on a group before SetFloat can reach it; its value is held between -80 and 20 dB, turned
 * into a gain and multiplied through the parent groups up to the master. A voice multiplies its
 * own volume by that product, using the mixer of the device it was made on. The last test does the
 * same on the mixer that GameMixer sets up, where a voice without a group goes through the sound
 * group.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/scene/GameMixer.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AudioMixer, DecibelLaw) {
    struct Case { float decibels; float gain; };
    for (const Case& c : {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{6.0206f, 2}, Case{-40, 0.01f},
                          Case{-79.9f, 1.0116e-4f}, Case{-80, 0}, Case{-120, 0}, Case{-INFINITY, 0}}) {
        SCOPED_TRACE(c.decibels);
        // The gain is 10 to the power of decibels / 20, so -20 gives 0.1. At -80 that would be
        // 0.0001, but silence is expected there, and the tolerance for an expected 0 is only 1e-9.
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, c.gain * 1e-3f + 1e-9f);
    }
    struct Back { float gain; float decibels; };
    // Gains of zero and below have no usable logarithm and come back as the -80 floor.
    for (const Back& c : {Back{1, 0}, Back{0.5f, -6.0206f}, Back{0.1f, -20}, Back{0, -80}, Back{-1, -80}}) {
        SCOPED_TRACE(c.gain);
        EXPECT_NEAR(AudioMixer::GainToDecibels(c.gain), c.decibels, 1e-3f);
    }
}

TEST(AudioMixer, NestedGroupsMultiply) {
    AudioMixer mixer;
    AudioMixerGroup& sound = mixer.AddGroup("Sound");
    AudioMixerGroup& voice = mixer.AddGroup("Voice", "Sound");
    AudioMixerGroup& music = mixer.AddGroup("Music");
    EXPECT_EQ(voice.parent(), &sound);
    EXPECT_EQ(sound.parent(), &mixer.master());
    // Adding a name that exists returns the existing group, as the equal addresses show.
    EXPECT_EQ(&mixer.AddGroup("Sound"), &sound);

    ASSERT_TRUE(mixer.ExposeVolume("soundVolume", "Sound"));
    ASSERT_TRUE(mixer.ExposeVolume("voiceVolume", "Voice"));
    ASSERT_TRUE(mixer.ExposeVolume("masterVolume", "Master"));

    EXPECT_TRUE(mixer.SetFloat("soundVolume", -6.0206f));
    EXPECT_TRUE(mixer.SetFloat("voiceVolume", -20));
    EXPECT_NEAR(sound.EffectiveGain(), 0.5f, 1e-4f);
    // 0.5 from the parent times 0.1 of its own.
    EXPECT_NEAR(voice.EffectiveGain(), 0.05f, 1e-4f);
    EXPECT_NEAR(music.EffectiveGain(), 1.f, 1e-6f);

    EXPECT_TRUE(mixer.SetFloat("masterVolume", -6.0206f));
    EXPECT_NEAR(voice.EffectiveGain(), 0.025f, 1e-4f);
    EXPECT_NEAR(music.EffectiveGain(), 0.5f, 1e-4f);

    // A parent at silence silences the children whatever they are set to.
    EXPECT_TRUE(mixer.SetFloat("soundVolume", -80));
    // Exactly zero, since -80 dB is a gain of 0 and not merely a small one.
    EXPECT_EQ(voice.EffectiveGain(), 0.f);

    float value = 0;
    EXPECT_TRUE(mixer.GetFloat("voiceVolume", value));
    // Reading a parameter gives the group's own setting, untouched by the silent parent.
    EXPECT_FLOAT_EQ(value, -20);
}

TEST(AudioMixer, ParametersAreClampedAndUnknownOnesRefused) {
    Log::SetQuiet(true);
    AudioMixer mixer;
    mixer.AddGroup("Music");
    mixer.ExposeVolume("musicVolume", "Music");
    float value = 0;
    // 20·ln(0.01) is about -92 dB: it is held at silence.
    mixer.SetFloat("musicVolume", -92.1f);
    mixer.GetFloat("musicVolume", value);
    EXPECT_FLOAT_EQ(value, -80);
    mixer.SetFloat("musicVolume", 40);
    mixer.GetFloat("musicVolume", value);
    EXPECT_FLOAT_EQ(value, 20);
    // NaN is ignored and the previous 20 stays. A plain comparison against the limits would not
    // catch it, since every ordered comparison with NaN is false.
    mixer.SetFloat("musicVolume", NAN);
    mixer.GetFloat("musicVolume", value);
    EXPECT_FLOAT_EQ(value, 20);

    int errors = Log::ErrorCount();
    EXPECT_FALSE(mixer.SetFloat("noSuchVolume", 0));
    EXPECT_FALSE(mixer.SetFloat("noSuchVolume", -3));
    EXPECT_FALSE(mixer.GetFloat("noSuchVolume", value));
    // Three refusals of the same unknown name add a single error.
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_FALSE(mixer.ExposeVolume("x", "NoGroup"));
    AudioMixerGroup& orphan = mixer.AddGroup("Orphan", "NoParent");
    EXPECT_EQ(orphan.parent(), &mixer.master());
    // The refused exposure and the unknown parent add one error each; the orphan is still created,
    // under the master.
    EXPECT_EQ(Log::ErrorCount(), errors + 3);
    Log::SetQuiet(false);
}

TEST(AudioMixer, VoiceVolumeIsItsOwnTimesItsGroupChain) {
    SilentAudioDevice device;
    AudioMixer& mixer = device.mixer();
    AudioMixerGroup& sound = mixer.AddGroup("Sound");
    AudioMixerGroup& voices = mixer.AddGroup("Voice", "Sound");
    mixer.ExposeVolume("soundVolume", "Sound");
    mixer.ExposeVolume("masterVolume", "Master");
    mixer.SetFloat("soundVolume", -6.0206f);
    mixer.SetFloat("masterVolume", -6.0206f);

    AudioVoice v(&device);
    v.SetVolume(0.8f);
    EXPECT_NEAR(v.EffectiveVolume(), 0.8f * 0.5f, 1e-4f);  // no group: the master
    v.SetOutputGroup(&voices);
    // The voice group is at full gain, so sound and master give 0.5 * 0.5.
    EXPECT_NEAR(v.EffectiveVolume(), 0.8f * 0.25f, 1e-4f);
    voices.SetVolumeDecibels(-80);
    EXPECT_EQ(v.EffectiveVolume(), 0.f);
    v.SetOutputGroup(&sound);
    v.SetVolume(2);
    // The voice's own volume is held at 1: a volume of 2 would give 0.5 here. Moving to the parent
    // group also leaves the silence set on the child behind.
    EXPECT_NEAR(v.EffectiveVolume(), 0.25f, 1e-4f);
}

TEST(AudioMixer, InTheGameMixerAVoiceWithoutAGroupIsASoundEffect) {
    SilentAudioDevice device;
    AudioMixer& mixer = device.mixer();
    GameMixer::SetUp(mixer);
    // Silencing the music shows that the voice does not pass through that group.
    mixer.SetFloat(GameMixer::MusicVolume, -80);
    mixer.SetFloat(GameMixer::SoundVolume, -6.0206f);

    AudioVoice v(&device);
    v.SetVolume(0.8f);
    EXPECT_NEAR(v.EffectiveVolume(), 0.8f * 0.5f, 1e-4f);
    mixer.SetFloat(GameMixer::SoundVolume, -80);
    EXPECT_EQ(v.EffectiveVolume(), 0.f);

    Log::SetQuiet(true);
    EXPECT_FALSE(mixer.SetDefaultGroup("Voices"));
    Log::SetQuiet(false);
    // A refused name leaves the earlier default group in place.
    EXPECT_EQ(&mixer.defaultGroup(), mixer.FindGroup(GameMixer::SoundGroup));
}
