/*
 * Checks how AudioVoice plays on a SilentAudioDevice, and how clip files are measured, found and
 * refused. No real clock is involved: a playing voice moves by the seconds passed to the device's
 * Update, so positions can be compared to a millionth of a second. Fixture supplies a device and
 * one clip. The playback tests bind a voice to that device, give it a clip, start it, step the
 * device and read the state back from the voice and from the device's count of playing voices.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/AudioFixtures.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

namespace {

// Mutes the log for a scope. Because a destructor unmutes it, this also happens when a failed
// ASSERT leaves the test early.
struct QuietLog {
    QuietLog() { Log::SetQuiet(true); }
    ~QuietLog() { Log::SetQuiet(false); }
};

// A silent device with one clip of `seconds` at 1000 frames per second (exact times).
struct Fixture {
    // The body runs after all members are constructed, so it can use folder and device although
    // they are declared further down. A length of 1.0 gives 1000 frames; fractions of a frame are
    // cut off.
    explicit Fixture(double seconds) {
        WriteSineWav(folder / "tone.wav", int64_t(seconds * 1000), 1000);
        clip = device.LoadClipFile(folder / "tone.wav");
    }
    // Members are destroyed in reverse order: the clip reference goes first, then the device, and
    // the folder with the file last.
    TempFolder folder;
    SilentAudioDevice device;
    std::shared_ptr<AudioClip> clip;
};

}  // namespace

TEST(SilentAudio, ClipLengthsFromTheirFiles) {
    TempFolder folder;
    SilentAudioDevice device;
    struct Case { const char* file; int64_t frames; int frequency; int channels; int bits; };
    // The lengths are frames over frequency: 33075 / 22050 = 1.5 s, 4000 / 8000 = 0.5 s. A file
    // with no frames is still a valid clip, of length 0.
    for (const Case& c : {Case{"mono.wav", 33075, 22050, 1, 16}, Case{"stereo.wav", 44100, 44100, 2, 16},
                          Case{"bytes.wav", 4000, 8000, 1, 8}, Case{"empty.wav", 0, 22050, 1, 16}}) {
        SCOPED_TRACE(c.file);
        WriteSineWav(folder / c.file, c.frames, c.frequency, c.channels, c.bits);
        std::shared_ptr<AudioClip> clip = device.LoadClipFile(folder / c.file);
        ASSERT_TRUE(clip);
        // Counted per channel: the stereo file reports 44100, not 88200.
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_NEAR(clip->length(), double(c.frames) / c.frequency, 1e-6);
    }
    // 66150 frames at 44100 per second make 1.5 s. The clip's name is the file name without folder
    // and extension.
    WriteBytes(folder / "music.ogg", OggVorbisHeaders(66150, 44100, 2));
    std::shared_ptr<AudioClip> ogg = device.LoadClipFile(folder / "music.ogg");
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->name(), "music");
    EXPECT_NEAR(ogg->length(), 1.5, 1e-6);
}

TEST(SilentAudio, FindsClipsByResourcePath) {
    TempFolder a, b;
    WriteSineWav(b / "Music/track01.wav", 100);
    WriteBytes(a / "Music/track01.ogg", OggVorbisHeaders(100, 1000, 1));
    WriteBytes(b / "Music/track02.ogg", OggVorbisHeaders(100, 1000, 1));
    WriteSineWav(a / "voice/English/VOICE_SALE.wav", 100);
    // Wave data under an .ogg name is enough, since this file is just looked up by path and not
    // loaded.
    WriteSineWav(a / "voice/English/VOICE_SALE.ogg", 100);
    const std::vector<std::string> folders = {a.path.string(), b.path.string()};
    struct Case { const char* path; std::string expected; };
    // Folder order outranks extension order: track01 is a .wav in the second folder, but the .ogg
    // in the first is chosen. Within one folder .wav is tried before .ogg, and a path that already
    // carries its extension is taken as it is.
    for (const Case& c : {Case{"Music/track01", a / "Music/track01.ogg"},  // the first folder wins
                          Case{"Music/track02", b / "Music/track02.ogg"},
                          Case{"voice/English/VOICE_SALE", a / "voice/English/VOICE_SALE.wav"},  // .wav first
                          Case{"voice/English/VOICE_SALE.ogg", a / "voice/English/VOICE_SALE.ogg"},
                          Case{"Music/track03", ""}, Case{"Music", ""}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AudioDevice::FindClipFile(c.path, folders), c.expected);
    }

    SilentAudioDevice device;
    int errors = Log::ErrorCount();
    std::shared_ptr<AudioClip> sale = device.LoadClip("voice/English/VOICE_SALE", folders);
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->name(), "VOICE_SALE");
    // Loaded once, shared while held.
    EXPECT_EQ(device.LoadClip("voice/English/VOICE_SALE", folders), sale);
    // A missing clip is no error: voices in a language may be missing.
    EXPECT_EQ(device.LoadClip("voice/French/VOICE_SALE", folders), nullptr);
    EXPECT_EQ(Log::ErrorCount(), errors);
}

TEST(SilentAudio, BrokenFilesAreLoggedAndGiveNoClip) {
    QuietLog quiet;
    TempFolder folder;
    SilentAudioDevice device;
    WriteBytes(folder / "text.wav", {'h', 'e', 'l', 'l', 'o'});
    std::vector<uint8_t> cut = OggVorbisHeaders(1000, 1000, 1);
    // Cuts the file inside its first packet: the "vorbis" mark starts at index 29, so just its
    // first letter is left.
    cut.resize(30);
    WriteBytes(folder / "cut.ogg", cut);
    std::vector<uint8_t> notVorbis = OggVorbisHeaders(1000, 1000, 1);
    notVorbis[29] = 'X';  // the packet's "vorbis" mark
    WriteBytes(folder / "other.ogg", notVorbis);
    for (const char* name : {"text.wav", "cut.ogg", "other.ogg", "missing.wav"}) {
        SCOPED_TRACE(name);
        int errors = Log::ErrorCount();
        EXPECT_EQ(device.LoadClipFile(folder / name), nullptr);
        // Exactly one error per file, and it must name the file. A missing file counts here too,
        // unlike a missing resource path given to LoadClip.
        EXPECT_EQ(Log::ErrorCount(), errors + 1);
        EXPECT_NE(Log::LastError().find(name), std::string::npos) << Log::LastError();
    }
}

TEST(SilentAudio, TimeRunsToTheEndOfTheClip) {
    Fixture f(1.0);
    AudioVoice v(&f.device);
    v.SetClip(f.clip);
    v.Play();
    EXPECT_TRUE(v.IsPlaying());
    EXPECT_EQ(f.device.PlayingVoiceCount(), 1);
    f.device.Update(0.25);
    f.device.Update(0.25);
    EXPECT_TRUE(v.IsPlaying());
    EXPECT_NEAR(v.time(), 0.5, 1e-6);
    // 0.99 s in all, just short of the end. The next 0.02 s crosses it, which stops the voice and
    // puts its time back to 0 instead of leaving it at 1.0.
    f.device.Update(0.49);
    EXPECT_TRUE(v.IsPlaying());
    f.device.Update(0.02);
    EXPECT_FALSE(v.IsPlaying());
    EXPECT_EQ(v.time(), 0.f);
    EXPECT_EQ(f.device.PlayingVoiceCount(), 0);

    // Played again: from the start.
    v.Play();
    f.device.Update(0.3);
    EXPECT_NEAR(v.time(), 0.3, 1e-6);
}

TEST(SilentAudio, LoopWrapsAndNeverEnds) {
    Fixture f(1.0);
    AudioVoice v(&f.device);
    v.SetClip(f.clip);
    v.SetLoop(true);
    v.Play();
    // Three whole passes of the one-second clip, so the wrapped time is back at 0.
    for (int i = 0; i < 12; ++i) f.device.Update(0.25);  // 3 s
    EXPECT_TRUE(v.IsPlaying());
    EXPECT_NEAR(v.time(), 0.0, 1e-6);
    f.device.Update(0.45);
    EXPECT_NEAR(v.time(), 0.45, 1e-6);

    // Leaving the loop: it ends at the end of the current pass.
    v.SetLoop(false);
    // 0.45 + 0.5 = 0.95 is still inside the current pass; the passes already played do not count
    // against the clip's length. Another 0.1 s crosses the end.
    f.device.Update(0.5);
    EXPECT_TRUE(v.IsPlaying());
    EXPECT_NEAR(v.time(), 0.95, 1e-6);
    f.device.Update(0.1);
    EXPECT_FALSE(v.IsPlaying());
}

TEST(SilentAudio, PauseKeepsTheTime) {
    Fixture f(2.0);
    AudioVoice v(&f.device);
    v.SetClip(f.clip);
    v.Play();
    f.device.Update(0.5);
    v.Pause();
    EXPECT_FALSE(v.IsPlaying());
    EXPECT_TRUE(v.IsPaused());
    // Longer than the whole clip, so a position that still ran while paused would show up.
    f.device.Update(5);
    EXPECT_NEAR(v.time(), 0.5, 1e-6);
    v.UnPause();
    EXPECT_TRUE(v.IsPlaying());
    f.device.Update(0.25);
    EXPECT_NEAR(v.time(), 0.75, 1e-6);

    // UnPause of a voice that is not paused does nothing; Stop goes back to 0.
    v.UnPause();
    EXPECT_NEAR(v.time(), 0.75, 1e-6);
    v.Stop();
    EXPECT_FALSE(v.IsPlaying());
    EXPECT_EQ(v.time(), 0.f);
    v.UnPause();
    EXPECT_FALSE(v.IsPlaying());
}

TEST(SilentAudio, SeekPitchAndClipChanges) {
    Fixture f(2.0);
    AudioVoice v(&f.device);
    v.SetClip(f.clip);
    // A position set while stopped is where Play starts.
    v.SetTime(1.5f);
    v.Play();
    f.device.Update(0.25);
    EXPECT_NEAR(v.time(), 1.75, 1e-6);
    // A seek during playback shows at once, without an Update in between.
    v.SetTime(0.5f);
    EXPECT_NEAR(v.time(), 0.5, 1e-6);

    v.SetPitch(2);
    // Pitch scales the speed: 0.25 s at pitch 2 covers 0.5 s of the clip, from 0.5 to 1.0.
    f.device.Update(0.25);
    EXPECT_NEAR(v.time(), 1.0, 1e-6);
    // Pitch 0 freezes the position, but the voice still counts as playing.
    v.SetPitch(0);
    f.device.Update(10);
    EXPECT_TRUE(v.IsPlaying());
    EXPECT_NEAR(v.time(), 1.0, 1e-6);
    // Pitch is clamped to the range 0 to 3, so there is no backward playback.
    v.SetPitch(-1);
    EXPECT_EQ(v.pitch(), 0.f);
    v.SetPitch(9);
    EXPECT_EQ(v.pitch(), 3.f);

    // A new clip stops the voice; the same clip again does not.
    v.SetClip(f.clip);
    EXPECT_TRUE(v.IsPlaying());
    WriteSineWav(f.folder / "other.wav", 500, 1000);
    v.SetClip(f.device.LoadClipFile(f.folder / "other.wav"));
    EXPECT_FALSE(v.IsPlaying());
    EXPECT_EQ(v.time(), 0.f);

    // No clip: Play does nothing.
    AudioVoice empty(&f.device);
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
}

TEST(SilentAudio, OneShotsPlayOnTopAndStopWithTheirVoice) {
    Fixture f(1.0);
    // 200 frames at 1000 per second: a one-shot of 0.2 s.
    WriteSineWav(f.folder / "blip.wav", 200, 1000);
    std::shared_ptr<AudioClip> blip = f.device.LoadClipFile(f.folder / "blip.wav");
    AudioVoice v(&f.device);
    v.SetClip(f.clip);
    v.SetVolume(0.5f);
    v.PlayOneShot(blip, 0.5f);
    // The voice's own clip does not play and is not replaced.
    EXPECT_FALSE(v.IsPlaying());
    EXPECT_EQ(v.clip(), f.clip);
    // A sounding one-shot is counted by the device even though its voice reports that it is not
    // playing.
    EXPECT_EQ(f.device.PlayingVoiceCount(), 1);
    f.device.Update(0.1);
    EXPECT_EQ(f.device.PlayingVoiceCount(), 1);
    // 0.25 s in all, past the one-shot's 0.2 s: it ends by itself.
    f.device.Update(0.15);
    EXPECT_EQ(f.device.PlayingVoiceCount(), 0);

    v.Play();
    v.PlayOneShot(blip);
    v.PlayOneShot(blip);
    // The voice's own clip plus two overlapping one-shots of the same clip.
    EXPECT_EQ(f.device.PlayingVoiceCount(), 3);
    v.Pause();
    EXPECT_EQ(f.device.PlayingVoiceCount(), 0);
    // One second would end all three if time still ran for them. Pause holds the one-shots along
    // with the voice, so UnPause brings back all three.
    f.device.Update(1);
    v.UnPause();
    EXPECT_EQ(f.device.PlayingVoiceCount(), 3);
    v.Stop();
    EXPECT_EQ(f.device.PlayingVoiceCount(), 0);

    // A voice that goes away takes its one-shots with it.
    {
        AudioVoice shortLived(&f.device);
        shortLived.PlayOneShot(blip);
        EXPECT_EQ(f.device.PlayingVoiceCount(), 1);
    }
    EXPECT_EQ(f.device.PlayingVoiceCount(), 0);
    // One more step after the voice is gone: the device must not reach for it any more.
    f.device.Update(0.1);
}

TEST(SilentAudio, VoicesOutliveTheirDevice) {
    TempFolder folder;
    WriteSineWav(folder / "tone.wav", 1000, 1000);
    // Built before this test sets a main device.
    AudioVoice v;
    auto device = std::make_unique<SilentAudioDevice>();
    AudioDevice::SetMain(device.get());
    {
        // A voice made without an argument binds to the device that is main at that moment.
        AudioVoice onMain;
        EXPECT_EQ(onMain.device(), device.get());
    }
    AudioVoice w;
    w.SetClip(device->LoadClipFile(folder / "tone.wav"));
    w.Play();
    EXPECT_TRUE(w.IsPlaying());
    // Destroying the device clears Main and detaches the voices still bound to it. They are left
    // with a null device and not a dangling pointer, and they stop playing.
    device.reset();
    EXPECT_EQ(AudioDevice::Main(), nullptr);
    EXPECT_EQ(w.device(), nullptr);
    EXPECT_FALSE(w.IsPlaying());
    QuietLog quiet;
    // Play without a device has no effect on the state.
    w.Play();
    EXPECT_FALSE(w.IsPlaying());
    EXPECT_EQ(v.device(), nullptr);
}

TEST(AudioDeviceOpen, HeadlessIsSilent) {
    // Passing false must still give a usable device and not null, so callers need no special case
    // for it.
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsSilent());
}
