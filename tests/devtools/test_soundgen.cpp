// The sounds the build made into the generated folder: every clip the game loads is there, is a
// clean 16-bit WAV of a sensible length and level, and the loops repeat without a seam.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "devtools/soundgen/EffectSynth.h"
#include "devtools/soundgen/MusicComposer.h"
#include "devtools/soundgen/MusicStyle.h"
#include "devtools/soundgen/SoundCatalogue.h"

namespace fs = std::filesystem;

namespace {

const fs::path AudioDir = fs::path(TD_GENERATED_DIR) / "audio";

// One decoded file. Samples are filled only for mono 16-bit little-endian data, so another format
// leaves loaded true and samples empty, which the tests' size checks then catch.
struct Clip {
    bool loaded = false;
    int rate = 0;
    int channels = 0;
    SDL_AudioFormat format = 0;
    std::vector<float> samples;

    // One entry in samples is one moment in time because only mono is decoded, so the count over
    // the rate gives seconds. The guard covers a clip that never loaded.
    double Seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// Read with SDL's own WAV reader, not the generator's: a fault in the writer cannot hide.
Clip Load(const std::string& resourcePath) {
    Clip clip;
    std::string file = (AudioDir / (resourcePath + ".wav")).string();
    SDL_AudioSpec audioSpec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // A failed load returns the clip with loaded still false, and the caller can then print SDL's
    // error text.
    if (!SDL_LoadWAV(file.c_str(), &audioSpec, &data, &length)) return clip;
    clip.loaded = true;
    clip.rate = audioSpec.freq;
    clip.channels = audioSpec.channels;
    clip.format = audioSpec.format;
    if (audioSpec.format == AUDIO_S16LSB && audioSpec.channels == 1) {
        const auto* pcm = reinterpret_cast<const int16_t*>(data);
        // The length is in bytes, two to a sample. Dividing by 32768 maps -32768 to exactly -1 and
        // keeps the highest value just under 1.
        for (Uint32 i = 0; i < length / 2; ++i) clip.samples.push_back(pcm[i] / 32768.0f);
    }
    // SDL allocated the buffer, so SDL must free it, and only after the samples have been copied
    // out.
    SDL_FreeWAV(data);
    return clip;
}

// Root mean square of a stretch of samples, by default the whole clip. The start must not lie
// beyond the end, because the unsigned subtraction would wrap. An empty stretch counts as zero.
double Rms(const std::vector<float>& x, std::size_t from = 0, std::size_t count = SIZE_MAX) {
    count = std::min(count, x.size() - from);
    if (count == 0) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(count));
}

double Db(double level) {
    // Half of full scale comes out at about -6 dB. The floor turns silence into -180 dB instead of
    // the logarithm of zero.
    return 20.0 * std::log10(std::max(level, 1e-9));
}

float Peak(const std::vector<float>& x) {
    float peak = 0.0f;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    return peak;
}

// The list is taken by value because nth_element reorders it. With 1000 values and a fraction of
// 0.99 the answer is index 990 of the sorted order, and the min keeps a fraction of 1 inside the
// list.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::size_t k = std::min(values.size() - 1, std::size_t(fraction * double(values.size())));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(k), values.end());
    return values[k];
}

// The jump and the bend across the seam (last sample to first), against what is ordinary
// between neighbouring samples inside the clip.
struct Seam {
    double jump, typicalJump, bend, typicalBend;
};

// The clip is treated as a ring, and the last sample's next neighbour is the first. At least two
// samples are needed, which callers make sure of beforehand.
Seam MeasureSeam(const std::vector<float>& x) {
    const std::size_t n = x.size();
    std::vector<double> steps, bends;
    // Both neighbours of each i must exist, so the loop leaves out the first and last sample.
    // Nothing across the seam gets into the ordinary values.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        steps.push_back(std::fabs(double(x[i + 1]) - x[i]));
        bends.push_back(std::fabs(double(x[i + 1]) - 2.0 * x[i] + x[i - 1]));
    }
    Seam s;
    s.jump = std::fabs(double(x[0]) - x[n - 1]);
    // The slope just after the seam is compared with the slope just before it, leaving out the
    // step across, which the jump already measures.
    s.bend = std::fabs((double(x[1]) - x[0]) - (double(x[n - 1]) - x[n - 2]));
    // The 99th percentile stands for the steepest ordinary movement without letting one odd sample
    // set it. The floor keeps very quiet clips from failing over steps of rounding size.
    s.typicalJump = std::max(Percentile(steps, 0.99), 1e-3);
    s.typicalBend = std::max(Percentile(bends, 0.99), 1e-3);
    return s;
}

// The stamp holds pairs of words, a key and its value, and the first "voices" pair wins. A file
// that does not open ends the loop at once.
std::string StampVoices() {
    std::ifstream in(AudioDir / "soundgen.stamp");
    std::string key, value;
    while (in >> key >> value) {
        if (key == "voices") return value;
    }
    return "";
}

bool IsMusic(SoundCatalogue::Kind kind) {
    return kind == SoundCatalogue::Kind::MusicLoop || kind == SoundCatalogue::Kind::MusicOnce;
}

// This cuts across IsMusic: a MusicLoop passes both tests, an EffectLoop only this one and
// MusicOnce only the other.
bool IsLoop(SoundCatalogue::Kind kind) {
    return kind == SoundCatalogue::Kind::MusicLoop || kind == SoundCatalogue::Kind::EffectLoop;
}

}  // namespace

TEST(GeneratedAudio, HasEveryClipTheGameLoads) {
    // Stopping here gives one clear message when the sounds were never built, instead of one
    // failure for each missing file.
    ASSERT_TRUE(fs::exists(AudioDir / "soundgen.stamp")) << "build the generated_audio target first";
    std::vector<std::string> required;
    // Track numbers are padded to two digits, so 1 becomes "track01". The two checks after the
    // loop pin both ends of the list.
    for (int n = 1; n <= 17; ++n) required.push_back(SoundCatalogue::TrackPath(n));
    EXPECT_EQ(required.front(), "Music/track01");
    EXPECT_EQ(required.back(), "Music/track17");
    for (const char* language : {"English", "German", "Russian"}) {
        for (const char* voice : {"VOICE_NEXT_WAVE", "VOICE_UPDATE", "VOICE_SALE", "VOICE_UPDATE_COMPLETE",
                                  "VOICE_CONSTRUCTION_COMPLETE", "VOICE_HELLFIRE"}) {
            required.push_back(std::string("voice/") + language + "/" + voice);
        }
    }
    for (const char* clip : {"Music/MUSIC_WIN", "Music/MUSIC_WIN_20", "Sounds/SOUND_SHOW_SETTINGS",
                             "Sounds/SOUND_INVALID_SELECTED", "Sounds/SOUND_BUILDING", "Sounds/SOUND_PLACEMENT",
                             "Sounds/SOUND_BUTTON_TOWER_SELECTED", "Sounds/SOUND_RICOCHET1", "Sounds/SOUND_RICOCHET2",
                             "Sounds/SOUND_RICOCHET3", "Sounds/SOUND_UPGRADE_WAVE", "Sounds/UI_BUTTON_BUY",
                             "Sounds/UI_BUTTON_BONUS", "Sounds/UI_BUTTON", "Sounds/UI_BUTTON_LINE",
                             "Sounds/SOUND_AIMING", "Sounds/SOUND_EXPLOSION_CAR_1", "Sounds/SOUND_EXPLOSION_TANK_1",
                             "Sounds/SOUND_EXPLOSION_MECH_1", "Sounds/SOUND_EXPLOSION_SOLDIER_1"}) {
        required.push_back(clip);
    }
    for (const std::string& path : required) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(fs::is_regular_file(AudioDir / (path + ".wav")));
    }
    // And the catalogue lists each once.
    std::vector<std::string> paths;
    for (const SoundCatalogue::Item& item : SoundCatalogue::All()) paths.push_back(item.path);
    // Both checks below depend on this order: adjacent_find sees only equal neighbours, and
    // binary_search needs a sorted list.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end());
    // The test goes one way only. The catalogue may hold clips beyond the required ones, but may
    // not lack any of these.
    for (const std::string& path : required) EXPECT_TRUE(std::binary_search(paths.begin(), paths.end(), path)) << path;
}

TEST(GeneratedAudio, EveryClipIsCleanPcmOfItsKind) {
    using Kind = SoundCatalogue::Kind;
    struct Bounds {
        Kind kind;
        int rate;
        double shortest, longest;  // seconds
        double quietestDb;         // RMS floor over the whole clip
    };
    const Bounds table[] = {
        {Kind::MusicLoop, 32000, 30.0, 60.0, -14.5},
        {Kind::MusicOnce, 32000, 6.0, 15.0, -22.0},
        {Kind::Effect, 22050, 0.05, 6.0, -40.0},
        {Kind::EffectLoop, 22050, 0.5, 3.0, -28.0},
        {Kind::Voice, 22050, 0.3, 4.0, -30.0},
    };
    // The build records which voice it used, and this decides whether the voice clips are held to
    // a level or must be silent.
    const bool spoken = StampVoices() == "espeak-ng";
    for (const SoundCatalogue::Item& item : SoundCatalogue::All()) {
        SCOPED_TRACE(item.path);
        // The result is used without a check for the end of the table, so each kind in the
        // catalogue needs its own row above.
        const Bounds& b = *std::find_if(std::begin(table), std::end(table), [&](const Bounds& x) { return x.kind == item.kind; });
        Clip clip = Load(item.path);
        ASSERT_TRUE(clip.loaded) << SDL_GetError();
        EXPECT_EQ(clip.format, AUDIO_S16LSB);
        EXPECT_EQ(clip.channels, 1);
        EXPECT_EQ(clip.rate, b.rate);
        // An undecoded format stops here too, before front() and back() are called on an empty
        // list.
        ASSERT_GT(clip.samples.size(), 16u);
        EXPECT_GE(clip.Seconds(), b.shortest);
        EXPECT_LE(clip.Seconds(), b.longest);
        // Nothing clips: the peaks stay under -0.5 dBFS.
        EXPECT_LT(Peak(clip.samples), 0.944f);

        if (item.kind == Kind::Voice && !spoken) {
            // No synthesiser at build time: a short silent stand-in.
            EXPECT_EQ(Peak(clip.samples), 0.0f);
            // Silence measures -180 dB and could never reach the level floor, so the remaining
            // checks are skipped.
            continue;
        }
        EXPECT_GT(Db(Rms(clip.samples)), b.quietestDb);
        if (item.kind == Kind::MusicLoop) {
            // With the floor of -14.5 dB this holds the looped music within a band of 4.5 dB, so
            // one track is not much louder than the next.
            EXPECT_LT(Db(Rms(clip.samples)), -10.0);
        }
        if (!IsLoop(item.kind)) {
            // One-shots start and end at silence: no click either side.
            EXPECT_LT(std::fabs(clip.samples.front()), 0.002f);
            EXPECT_LT(std::fabs(clip.samples.back()), 0.002f);
        }
    }
}

TEST(GeneratedAudio, LoopsRepeatWithoutASeam) {
    int loops = 0;
    for (const SoundCatalogue::Item& item : SoundCatalogue::All()) {
        if (!IsLoop(item.kind)) continue;
        SCOPED_TRACE(item.path);
        ++loops;
        Clip clip = Load(item.path);
        ASSERT_TRUE(clip.loaded);
        // More than half a second is needed so that the opening and closing quarter seconds
        // measured below fit without overlapping.
        ASSERT_GT(clip.samples.size(), std::size_t(clip.rate / 2));
        Seam seam = MeasureSeam(clip.samples);
        // The seam may be as steep as the clip's own steepest ordinary movement, so a bright,
        // noisy loop is allowed a larger step than a smooth one.
        EXPECT_LE(seam.jump, seam.typicalJump);
        EXPECT_LE(seam.bend, seam.typicalBend);
        if (IsMusic(item.kind)) {
            // Music is not faded at either end: its first and last quarter second are not far
            // below the whole.
            std::size_t quarter = std::size_t(clip.rate / 4);
            double whole = Db(Rms(clip.samples));
            // Ten decibels is roughly a third of the amplitude, so a soft bar passes, but a fade
            // in or out across the quarter second would not.
            EXPECT_GT(Db(Rms(clip.samples, 0, quarter)), whole - 10.0);
            EXPECT_GT(Db(Rms(clip.samples, clip.samples.size() - quarter, quarter)), whole - 10.0);
        } else {
            // Effect loops begin at a quiet zero crossing, so starting one does not click.
            EXPECT_LT(std::fabs(clip.samples.front()), 0.1f * Peak(clip.samples));
        }
    }
    // The fixed total also guards the loop above, which would pass without testing anything if no
    // item were marked as a loop. A new loop in the catalogue means changing this number.
    EXPECT_EQ(loops, 19 + 12);  // 17 tracks, menu and map; the effect loops
}

TEST(GeneratedAudio, SeamMeasureTellsAFadedEndFromALoop) {
    // The seam check itself: a sine cut mid-cycle is caught, a whole number of cycles is not.
    std::vector<float> whole, cut;
    // At 441 Hz a cycle is exactly 50 samples, so 22050 of them hold 441 full cycles and the step
    // across the seam is an ordinary one of about 0.063.
    for (int i = 0; i < 22050; ++i) whole.push_back(float(0.5 * std::sin(2.0 * std::numbers::pi * 441.0 * i / 22050.0)));
    // Here 22000 samples hold about 440.3 cycles, so the wave stops near its crest and falls back
    // to zero, a jump of about 0.49 against the ordinary 0.063.
    for (int i = 0; i < 22000; ++i) cut.push_back(float(0.5 * std::sin(2.0 * std::numbers::pi * 441.3 * i / 22050.0)));
    Seam good = MeasureSeam(whole), bad = MeasureSeam(cut);
    EXPECT_LE(good.jump, good.typicalJump);
    EXPECT_GT(bad.jump, bad.typicalJump);
}

TEST(GeneratedAudio, MusicMoodsAreDistinct) {
    // Seventeen playlist tracks, each its own key, tempo or voices.
    const auto& loops = MusicStyle::Loops();
    // Searching backwards from position 0 can match only at the start, so this counts names
    // beginning with "track". The list may hold other loops too, and they take part in the
    // comparison below.
    ASSERT_EQ(std::count_if(loops.begin(), loops.end(), [](const MusicStyle& s) { return s.name.rfind("track", 0) == 0; }),
              17);
    std::vector<std::string> signatures;
    for (const MusicStyle& s : loops) {
        // The separators keep neighbouring numbers from running together: without them 1 and 23
        // would read the same as 12 and 3.
        signatures.push_back(std::to_string(s.root) + "/" + std::to_string(int(s.scale)) + "/" +
                             std::to_string(s.tempo) + "/" + std::to_string(int(s.groove)) + "/" +
                             std::to_string(int(s.lead)));
    }
    std::sort(signatures.begin(), signatures.end());
    EXPECT_EQ(std::adjacent_find(signatures.begin(), signatures.end()), signatures.end());
    for (auto mood : {MusicStyle::Mood::Calm, MusicStyle::Mood::Tension, MusicStyle::Mood::Battle,
                      MusicStyle::Mood::Heroic, MusicStyle::Mood::Mystery}) {
        // Each mood needs at least one loop, so a mood whose last piece is changed to another one
        // fails here.
        EXPECT_TRUE(std::any_of(loops.begin(), loops.end(), [&](const MusicStyle& s) { return s.mood == mood; }));
    }
}

TEST(GeneratedAudio, FilesAreWhatTheGeneratorMakesEveryTime) {
    // The same seed gives the same samples: the build's file equals a fresh rendering.
    struct Case {
        const char* path;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        SoundBuffer (*make)();
    };
    const Case cases[] = {
        {"Sounds/SOUND_RICOCHET1", [] { return EffectSynth::Make("SOUND_RICOCHET1"); }},
        {"Sounds/SOUND_FIRE_FLAMETHROWER", [] { return EffectSynth::Make("SOUND_FIRE_FLAMETHROWER"); }},
        {"Music/MUSIC_WIN", [] { return MusicComposer::ComposeVictory(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Clip clip = Load(c.path);
        ASSERT_TRUE(clip.loaded);
        SoundBuffer fresh = c.make();
        // Equal lengths are required first, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(fresh.Length(), clip.samples.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < fresh.Length(); ++i) {
            // The fresh sample takes the file's path: scaled by 32767 and rounded on writing,
            // divided by 32768 on reading. For example 0.5 becomes 16383.5, is stored as 16384 and
            // reads back as 0.5. One step of difference is allowed for rounding.
            float quantised = float(std::lround(double(fresh[i]) * 32767.0)) / 32768.0f;
            // Differences are counted rather than reported one by one, so a changed sound gives a
            // single failure with its extent instead of thousands of lines.
            if (std::fabs(quantised - clip.samples[i]) > 1.0f / 32768.0f) ++differing;
        }
        EXPECT_EQ(differing, 0u);
    }
}
