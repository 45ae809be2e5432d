#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/AudioFixtures.h"
#include "engine/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Points SDL at one of its audio drivers for the length of a test (no sound card needed).
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = SDL_getenv("SDL_AUDIODRIVER")) previous = old;
        SDL_setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (previous)
            SDL_setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> previous;
};

std::unique_ptr<AudioDevice> OpenDummy() {
    Log::SetQuiet(true);
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(true);
    Log::SetQuiet(false);
    return device;
}

}  // namespace

TEST(MixerAudioDevice, FallsBackToSilentWithoutASoundDevice) {
    AudioDriver driver("no-such-driver");
    int warnings = Log::WarningCount();
    std::unique_ptr<AudioDevice> device = OpenDummy();
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsSilent());
    EXPECT_EQ(Log::WarningCount(), warnings + 1);
}

TEST(MixerAudioDevice, PlaysClipsOnTheFrameClock) {
    AudioDriver driver("dummy");
    std::unique_ptr<AudioDevice> device = OpenDummy();
    if (device->IsSilent()) GTEST_SKIP() << "SDL has no dummy audio driver here";

    // Only one sound device at a time: a second one stays silent.
    Log::SetQuiet(true);
    EXPECT_TRUE(AudioDevice::Open(true)->IsSilent());
    Log::SetQuiet(false);

    TempFolder folder;
    WriteSineWav(folder / "tone.wav", 11025, 22050);  // 0.5 s
    std::shared_ptr<AudioClip> clip = device->LoadClipFile(folder / "tone.wav");
    ASSERT_TRUE(clip);
    // Converted to the device's rate, the length stays.
    EXPECT_NEAR(clip->length(), 0.5, 1e-3);

    AudioVoice v(device.get());
    v.SetClip(clip);
    v.Play();
    EXPECT_TRUE(v.IsPlaying());
    v.Pause();
    device->Update(10);
    EXPECT_TRUE(v.IsPaused());
    v.UnPause();
    // Past the end and past the time the device may lag behind: stopped whatever the card did.
    device->Update(0.5);
    device->Update(1.0);
    EXPECT_FALSE(v.IsPlaying());
    EXPECT_EQ(v.time(), 0.f);

    // A loop plays on; seeking and pitch restart its channel where the clock says.
    v.SetLoop(true);
    v.SetPitch(1.5f);
    v.Play();
    device->Update(0.2);
    EXPECT_NEAR(v.time(), 0.3, 1e-6);
    v.SetTime(0.45f);
    device->Update(0.1);
    EXPECT_NEAR(v.time(), 0.1, 1e-6);
    for (int i = 0; i < 20; ++i) device->Update(0.25);
    EXPECT_TRUE(v.IsPlaying());
    v.SetPitch(0);
    device->Update(1);
    EXPECT_TRUE(v.IsPlaying());

    // A one-shot on top, and many voices at once (more than the first channels).
    std::vector<std::unique_ptr<AudioVoice>> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(std::make_unique<AudioVoice>(device.get()));
        many.back()->SetClip(clip);
        many.back()->SetLoop(true);
        many.back()->Play();
    }
    v.PlayOneShot(clip);
    EXPECT_EQ(device->PlayingVoiceCount(), 42);
    device->Update(0.1);
    EXPECT_EQ(device->PlayingVoiceCount(), 42);
    many.clear();
    v.Stop();
    EXPECT_EQ(device->PlayingVoiceCount(), 0);

    // A file SDL_mixer cannot decode.
    WriteBytes(folder / "broken.ogg", OggVorbisHeaders(1000, 1000, 1));
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    EXPECT_EQ(device->LoadClipFile(folder / "broken.ogg"), nullptr);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    Log::SetQuiet(false);
}

TEST(MixerAudioDevice, ClipsMayOutliveTheDevice) {
    AudioDriver driver("dummy");
    std::shared_ptr<AudioClip> clip;
    {
        std::unique_ptr<AudioDevice> device = OpenDummy();
        if (device->IsSilent()) GTEST_SKIP() << "SDL has no dummy audio driver here";
        TempFolder folder;
        WriteSineWav(folder / "tone.wav", 2205, 22050);
        clip = device->LoadClipFile(folder / "tone.wav");
        ASSERT_TRUE(clip);
        AudioVoice v(device.get());
        v.SetClip(clip);
        v.SetPitch(0.5f);
        v.Play();
    }
    EXPECT_NEAR(clip->length(), 0.1, 1e-3);
    clip.reset();
}
