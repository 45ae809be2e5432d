// The generator's building blocks: the WAV writer and reader, the loop makers, the limiter,
// envelopes, oscillators, the seeded randomness and the speech fallback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "devtools/soundgen/Envelope.h"
#include "devtools/soundgen/Limiter.h"
#include "devtools/soundgen/MusicComposer.h"
#include "devtools/soundgen/Oscillator.h"
#include "devtools/soundgen/SoundBuffer.h"
#include "devtools/soundgen/SoundCatalogue.h"
#include "devtools/soundgen/SoundGenerator.h"
#include "devtools/soundgen/SynthRandom.h"
#include "devtools/soundgen/VoiceSpeaker.h"
#include "devtools/soundgen/WavFile.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder that lives as long as the object. The process id keeps test programs running
// side by side apart, and the counter separates several folders within one process.
class Scratch {
public:
    Scratch() {
        static int counter = 0;
        path = fs::temp_directory_path() / ("td_soundgen_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        // Process ids come round again, so a folder left by a run that was cut short is cleared
        // before use.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Scratch() {
        // The error-code overload keeps a failed removal from throwing, since an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

// The phase is worked out from the index in double rather than added up step by step, so long
// buffers do not drift. The first sample is always zero.
SoundBuffer Sine(int rate, std::size_t length, double frequency, float level) {
    SoundBuffer s(rate, length);
    for (std::size_t i = 0; i < length; ++i) s[i] = level * float(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
    return s;
}

}  // namespace

TEST(WavFile, WritesMono16BitPcmAndReadsItBack) {
    Scratch dir;
    SoundBuffer sound(22050, 5);
    const float values[] = {0.0f, 0.5f, -0.5f, 1.5f, -2.0f};  // the last two clamp
    for (int i = 0; i < 5; ++i) sound[std::size_t(i)] = values[i];
    ASSERT_TRUE(WavFile::Write(dir / "a.wav", sound));

    std::ifstream in(dir / "a.wav", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header takes 44 bytes, and five samples of two bytes take 10.
    ASSERT_EQ(bytes.size(), 44u + 10u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // Each byte goes through uint8_t first because plain char may be signed, and a byte such as
    // 0x88 would then fill the upper bits with ones. Low byte first, 0x22 and 0x56 give 0x5622 =
    // 22050.
    auto u16 = [&](std::size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // The RIFF size leaves out its own first eight bytes: 54 - 8 = 46.
    EXPECT_EQ(u32(4), 36u + 10u);
    EXPECT_EQ(u16(20), 1u);        // PCM
    EXPECT_EQ(u16(22), 1u);        // mono
    EXPECT_EQ(u32(24), 22050u);    // rate
    EXPECT_EQ(u32(28), 44100u);    // bytes a second
    EXPECT_EQ(u16(34), 16u);       // bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(40), 10u);
    // Sample 3 begins six bytes into the data and was 1.5, sample 4 begins at eight and was -2.0.
    // Each must stop at its end of the 16-bit range instead of wrapping round.
    EXPECT_EQ(int16_t(u16(44 + 6)), 32767);
    EXPECT_EQ(int16_t(u16(44 + 8)), -32768);

    auto back = WavFile::Read(dir / "a.wav");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->SampleRate(), 22050);
    ASSERT_EQ(back->Length(), 5u);
    // One 16-bit step is about 3e-5, so the tolerance allows roughly three steps of rounding over
    // the trip out and back.
    EXPECT_NEAR((*back)[1], 0.5f, 1e-4f);
    EXPECT_NEAR((*back)[2], -0.5f, 1e-4f);
}

TEST(WavFile, RefusesWhatIsNotSixteenBitPcm) {
    Scratch dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The length is given because the header holds zero bytes, at which a plain C string would
    // end. It is well formed, with format tag 3 (float) and 32 bits a sample, so the format is the
    // only reason to refuse it.
    std::string floatFormat = std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x03\0\x01\0\x22\x56\0\0\x88\x58\x01\0\x04\0\x20\0data\x04\0\0\0\0\0\0\0", 48);
    const Case cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a sound file at all"},
        {"float", floatFormat},
        {"no data", std::string("RIFF\x04\0\0\0WAVE", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // Read opens the file. Opening it also clears what the previous case wrote.
        std::ofstream(dir / "x.wav", std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_FALSE(WavFile::Read(dir / "x.wav", &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(WavFile::Read(dir / "missing.wav", &error));
    // The message has to name the file, so a caller can tell which of many failed.
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
}

TEST(SoundBuffer, FoldingMakesARingingToneLoop) {
    // A note struck at the start and still ringing at the loop's end: folded, its tail sounds
    // under the start, and the end runs into the start without a jump.
    const int rate = 8000;
    // The note lasts 1.5 seconds and the loop one second, which leaves 4000 samples of tail to be
    // laid over the start.
    SoundBuffer s(rate, 12000);
    for (std::size_t i = 0; i < s.Length(); ++i) {
        double t = double(i) / rate;
        s[i] = float(std::sin(2.0 * std::numbers::pi * 200.0 * t) * std::exp(-t / 0.6) * std::min(1.0, t / 0.01));
    }
    SoundBuffer folded = s;
    folded.FoldIntoLoop(8000);
    ASSERT_EQ(folded.Length(), 8000u);
    // The note starts at zero, so sample 0 becomes the first tail sample alone. Sample 100 is the
    // sum of both, and sample 7999 lies beyond the 4000-sample tail and stays as it was.
    EXPECT_NEAR(folded[0], s[8000], 1e-6f);
    EXPECT_NEAR(folded[100], s[100] + s[8100], 1e-6f);
    EXPECT_NEAR(folded[7999], s[7999], 1e-6f);
    // The 200 Hz tone completes whole cycles in one second, so the tail arrives in phase. The step
    // is about 0.03 here, well within the limit.
    EXPECT_LT(std::fabs(folded[0] - folded[7999]), 0.2f);
}

TEST(SoundBuffer, CrossfadeJoinsTheEndToTheStart) {
    SynthRandom random(7);
    // The buffer holds the 8000-sample loop plus the 1000 samples that the fade uses up.
    SoundBuffer noise(8000, 9000);
    for (float& v : noise.Samples()) v = random.Bipolar() * 0.5f;
    SoundBuffer looped = noise;
    looped.CrossfadeIntoLoop(8000, 1000);
    ASSERT_EQ(looped.Length(), 8000u);
    // The first sample is (almost all) the one that followed the last.
    EXPECT_NEAR(looped[0], noise[8000], 0.01f);
    // The blend happens only at the start, so the last sample must be exactly the original one.
    EXPECT_EQ(looped[7999], noise[7999]);
    // Equal power: the fade keeps the level.
    double inFade = 0.0, after = 0.0;
    for (int i = 0; i < 1000; ++i) inFade += double(looped[std::size_t(i)]) * looped[std::size_t(i)];
    for (int i = 2000; i < 3000; ++i) after += double(looped[std::size_t(i)]) * looped[std::size_t(i)];
    // Both sums cover 1000 samples, so their ratio compares power directly. Noise varies from one
    // stretch to the next, hence the wide tolerance.
    EXPECT_NEAR(inFade / after, 1.0, 0.25);
}

TEST(SoundBuffer, RotatingALoopStartsItQuietlyAndKeepsItsOrder) {
    // A burst at the start: the quiet crossing lies elsewhere, and the order of the samples
    // around the ring is kept.
    SoundBuffer s = Sine(8000, 8000, 100.0, 0.1f);
    // The burst covers five whole cycles of 80 samples and raises the level from 0.1 to 0.8, so a
    // quiet start has to be looked for after it.
    for (std::size_t i = 0; i < 400; ++i) s[i] *= 8.0f;
    SoundBuffer rotated = s;
    rotated.RotateToQuietStart();
    ASSERT_EQ(rotated.Length(), s.Length());
    EXPECT_LT(std::fabs(rotated[0]), 0.01f);
    std::size_t offset = 0;
    while (offset < s.Length() && s[offset] != rotated[0]) ++offset;
    // Rotation moves samples without changing them, so exact equality finds where the ring now
    // begins. Without a match the test stops here, before the offset is used.
    ASSERT_LT(offset, s.Length());
    EXPECT_GE(offset, 400u + 16u);
    // The index wraps past the end back to the start. A stride of 97 shares no factor with the
    // 80-sample cycle, so the checks fall on different phases of the wave.
    for (std::size_t i = 0; i < s.Length(); i += 97) EXPECT_EQ(rotated[i], s[(i + offset) % s.Length()]);
}

TEST(Limiter, KeepsPeaksUnderTheCeilingAndQuietPartsAsTheyAre) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "one-shot");
        SoundBuffer s = Sine(22050, 3 * 22050, 220.0, 0.3f);
        // The burst needs a gain of 0.891 / 1.8, about 0.495, and sits in the middle of three
        // seconds, which leaves untouched sound on both sides.
        for (std::size_t i = 33000; i < 33500; ++i) s[i] *= 6.0f;  // a 1.8 peak
        SoundBuffer original = s;
        Limiter::Apply(s, 0.891f, loop);
        EXPECT_LE(s.Peak(), 0.891f + 1e-4f);
        // A second and more from the peak (round the loop's seam too) nothing is touched.
        for (std::size_t i : {2000u, 8000u, 58000u, 64000u}) EXPECT_NEAR(s[i], original[i], 2e-4f) << i;
        // Near it the gain falls smoothly: no sample lower than the peak's needed gain.
        EXPECT_GT(std::fabs(s[32990]) / std::fabs(original[32990]), 0.45f);
    }
    // Up to the threshold of 0.8 a value passes unchanged. Above it the value is squeezed but
    // stays over the threshold, and however large the input, the ceiling of 0.9 holds for both
    // signs.
    EXPECT_FLOAT_EQ(Limiter::SoftClip(0.5f, 0.8f, 0.9f), 0.5f);
    EXPECT_LT(Limiter::SoftClip(0.85f, 0.8f, 0.9f), 0.85f);
    EXPECT_GT(Limiter::SoftClip(0.85f, 0.8f, 0.9f), 0.8f);
    EXPECT_LE(Limiter::SoftClip(3.0f, 0.8f, 0.9f), 0.9f);
    EXPECT_GE(Limiter::SoftClip(-3.0f, 0.8f, 0.9f), -0.9f);
}

TEST(Envelope, StartsAndEndsAtSilence) {
    struct Case {
        Envelope e;
        float gate;
    };
    const Case cases[] = {{{0.0f, 0.1f, 0.5f, 0.2f}, 0.3f}, {{0.5f, 1.0f, 0.8f, 1.0f}, 0.2f}, {{0.01f, 0.0f, 1.0f, 0.0f}, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.e.At(0.0f, c.gate), 0.0f);
        EXPECT_EQ(c.e.At(c.e.Length(c.gate) + 0.01f, c.gate), 0.0f);
        EXPECT_GT(c.e.At(c.gate * 0.9f, c.gate), 0.0f);
        // The release falls without a step.
        float before = c.e.At(c.gate - 1e-6f, c.gate), after = c.e.At(c.gate + 1e-6f, c.gate);
        // The two readings are a microsecond either side of the gate's end, so a jump there would
        // show almost in full.
        EXPECT_NEAR(before, after, 0.01f);
    }
}

TEST(Oscillator, SawAndSquareHaveNoStepsLeftAtHighPitch) {
    // Band-limited: the largest jump between samples stays well under the naive wave's 2.
    for (auto shape : {Oscillator::Shape::Saw, Oscillator::Shape::Square}) {
        Oscillator osc(shape, 22050);
        // The first sample seeds the comparison, so the oscillator's start is not counted as a
        // jump from zero.
        float last = osc.Next(3000.0), largest = 0.0f, peak = 0.0f;
        for (int i = 0; i < 5000; ++i) {
            float v = osc.Next(3000.0);
            largest = std::max(largest, std::fabs(v - last));
            peak = std::max(peak, std::fabs(v));
            last = v;
        }
        EXPECT_LT(largest, 1.9f);
        // A silent or very weak output would pass the jump test easily, so the wave must also keep
        // most of its height.
        EXPECT_GT(peak, 0.7f);
    }
}

TEST(SynthRandom, SameNameSameStreamOtherNameOtherStream) {
    // The first two names are equal and the third differs in its last character only, so a seed
    // that ignored the end of the name would be caught.
    SynthRandom a = SynthRandom::ForName("effect/SOUND_RICOCHET1");
    SynthRandom b = SynthRandom::ForName("effect/SOUND_RICOCHET1");
    SynthRandom c = SynthRandom::ForName("effect/SOUND_RICOCHET2");
    int same = 0, differ = 0;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32(), y = b.NextU32(), z = c.NextU32();
        same += x == y;
        differ += x != z;
    }
    EXPECT_EQ(same, 100);
    EXPECT_GT(differ, 95);
    for (int i = 0; i < 1000; ++i) {
        float u = a.Uniform();
        // The range is half open: zero may come up, one may not. Below follows the same rule with
        // whole numbers, so 6 gives 0 to 5.
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        int k = a.Below(6);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 6);
    }
    // An empty range has no valid answer, so zero is the agreed result, without a division by
    // zero.
    EXPECT_EQ(a.Below(0), 0);
}

TEST(MusicComposer, LoopsAreWholeBarsOfThirtyToSixtySeconds) {
    for (double tempo = 70.0; tempo <= 160.0; tempo += 1.0) {
        SCOPED_TRACE(tempo);
        int bars = MusicComposer::LoopBars(tempo);
        // A bar has four beats. At 120 beats a minute it lasts two seconds, so 16 to 28 bars, in
        // steps of four, give 32 to 56 seconds.
        double seconds = bars * 4.0 * 60.0 / tempo;
        EXPECT_EQ(bars % 4, 0);
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 60.0);
    }
}

TEST(VoiceSpeaker, WithoutTheSynthesiserEveryLineIsSilent) {
    Scratch dir;
    // The pointer is used after the loop, so All() has to refer to a list that outlives it.
    const SoundCatalogue::Item* line = nullptr;
    for (const SoundCatalogue::Item& item : SoundCatalogue::All()) {
        if (item.path == "voice/German/VOICE_SALE") line = &item;
    }
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "Turm verkauft.");
    EXPECT_EQ(line->voice, "de");

    struct Case {
        const char* name;
        std::string program;
        bool warned;
    };
    // No program at all is an ordinary situation and stays quiet, while a program that was named
    // but cannot run must leave a warning. Both end in the same silence.
    const Case cases[] = {{"not installed", "", false}, {"broken", (dir / "no-such-espeak"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceSpeaker speaker(c.program);
        // It starts as true, so the false expected below has to be written by Make.
        bool spoken = true;
        std::string warning;
        SoundBuffer sound = SoundGenerator::Make(*line, speaker, dir / "scratch.wav", &spoken, &warning);
        EXPECT_FALSE(spoken);
        EXPECT_EQ(!warning.empty(), c.warned);
        EXPECT_EQ(sound.Length(), std::size_t(VoiceSpeaker::SilentSeconds * VoiceSpeaker::SampleRate));
        EXPECT_EQ(sound.Peak(), 0.0f);
    }
}

TEST(VoiceSpeaker, FindsProgramsOnPathOnly) {
    EXPECT_FALSE(VoiceSpeaker::FindOnPath("sh").empty());
    EXPECT_TRUE(VoiceSpeaker::FindOnPath("td-no-such-program-anywhere").empty());
}

TEST(SoundGenerator, WritesTheChosenItemsInTheGameLayout) {
    Scratch dir;
    SoundGenerator generator(dir.path, VoiceSpeaker(""), 2);
    // The argument picks items by the start of their path, so only the six Russian lines are made,
    // and with no speech program all six count as silent.
    SoundGenerator::Report report = generator.Run("voice/Russian/");
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(report.written, 6);
    EXPECT_EQ(report.voicesSilent, 6);
    for (const SoundCatalogue::VoiceLine& line : SoundCatalogue::VoiceLines()) {
        EXPECT_TRUE(fs::is_regular_file(dir.path / "voice" / "Russian" / (line.name + ".wav"))) << line.name;
    }
    // Nothing outside the chosen prefix may appear, not even an empty folder.
    EXPECT_FALSE(fs::exists(dir.path / "voice" / "English"));
    EXPECT_FALSE(fs::exists(dir.path / "Music"));
}
