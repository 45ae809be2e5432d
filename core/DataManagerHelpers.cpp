/*
 * Runs timed fades of a screen image and of an audio volume, passes volume settings to the mixer
 * in decibels, and builds names, time texts and totals from the level data. The fades are routines
 * spanning many frames, so they ask a guard for their target at each use, as it may be destroyed
 * between frames. Sound and music settings share one path, which finds the mixer, sets up its
 * parameters if needed and converts the value.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/DataManager.h"
#include "core/IAudioVolume.h"
#include "core/IFadeImage.h"
#include "engine/Culture.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "services/Services.h"

namespace {

constexpr const char* kSoundVolume = "soundVolume";
constexpr const char* kMusicVolume = "musicVolume";
constexpr const char* kMusicSourceTag = "AudioSourceMusic";
constexpr float kMusicFadeOutSeconds = 0.25f;

// An interface pointer that reads as null once its target, when that is a component, is destroyed.
template <class T>
class GuardedTarget {
public:
    // The target must still be alive here, since dynamic_cast reads the object. One that is no
    // component cannot be tracked, so its owner must keep it alive while the guard is in use.
    explicit GuardedTarget(T* target)
        : target_(target), component_(dynamic_cast<Component*>(target)), guard_(component_) {}
    T* Get() const {
        if (component_ && !guard_.Get()) return nullptr;
        return target_;
    }

private:
    T* target_;
    Component* component_;
    Ref<Component> guard_;
};

// Waits one frame, then frame by frame until `seconds` of real time have run down.
Routine CountDownRealTime(float seconds) {
    // Waiting before the first subtraction leaves the starting frame uncounted. With 0.5 seconds
    // and frames of 0.2, the count goes 0.3, 0.1, -0.1 and ends on the third frame.
    float countdown = seconds;
    co_await Wait::Frame();
    while (true) {
        countdown -= Time::unscaledDeltaTime();
        if (countdown <= 0) break;
        co_await Wait::Frame();
    }
}

}  // namespace

Routine DataManager::FadeTransitionScene(IFadeImage* img, float alpha, std::string levelName) {
    GuardedTarget<IFadeImage> image(img);
    const float duration = DataManagerDefine::FADE_BG_DURATION;
    // A fade to 0 holds the image for one duration before it starts to clear. An alpha strictly
    // between 0 and 1 starts its fade and goes on without waiting.
    if (alpha == 0) {
        co_await CountDownRealTime(duration);
        if (IFadeImage* i = image.Get()) i->CrossFadeAlpha(0, duration, true);
    } else {
        if (IFadeImage* i = image.Get()) i->CrossFadeAlpha(alpha, duration, true);
        // Covering the screen waits until it is fully black.
        if (alpha == 1) co_await CountDownRealTime(duration);
    }
    if (!levelName.empty()) {
        // Set back before loading, so that a level left while paused or slowed does not pass its
        // speed on.
        Time::SetTimeScale(1);
        SceneManager::LoadScene(levelName);
    }
}

Routine DataManager::FadeAudio(IAudioVolume* audioFx, float timer, Fade fadeType) {
    GuardedTarget<IAudioVolume> source(audioFx);
    const float start = fadeType == Fade::In ? 0.f : 1.f;
    const float end = fadeType == Fade::In ? 1.f : 0.f;
    // The negated test also catches NaN, so neither it nor zero reaches the division below; the
    // volume jumps straight to its end value.
    if (!(timer > 0)) {
        if (IAudioVolume* s = source.Get()) s->SetVolume(end);
        co_return;
    }
    // Each step adds to p what it then waits in seconds of game time: at time scale 1 a fade takes
    // about a second, and while the game is paused it holds where it is.
    const float step = 1 / timer;
    float p = 0;
    while (p <= 1) {
        const float advance = step * Time::unscaledDeltaTime();
        // p may overshoot 1, and the clamp then makes the last volume exactly the end value. With
        // timer 0.25 and frames of 0.02 seconds, p grows by 0.08: 0.96 after twelve steps, 1.04 on
        // the thirteenth, the last.
        p += advance;
        if (IAudioVolume* s = source.Get()) s->SetVolume(start + (end - start) * std::clamp(p, 0.f, 1.f));
        // Less a microsecond: the frame time's rounding to single precision must not cost a
        // whole frame at each step.
        co_await Wait::Seconds(static_cast<double>(advance) - 1e-6);
    }
}

void DataManager::FadeOutMusic() {
    GameObject* holder = GameObject::FindWithTag(kMusicSourceTag);
    if (!holder) return;
    IAudioVolume* music = holder->GetComponent<IAudioVolume>();
    if (!music) return;
    StartRoutine(FadeAudio(music, kMusicFadeOutSeconds, Fade::Out));
}

// NaN needs its own test because std::clamp would return it unchanged.
float DataManager::VolumeToDecibels(float volume) {
    // A stored volume outside the slider's range is taken at the nearest end.
    float v = std::isnan(volume) ? DataManagerDefine::MIN_VOLUME
                                 : std::clamp(volume, DataManagerDefine::MIN_VOLUME, DataManagerDefine::MAX_VOLUME);
    return AudioMixer::GainToDecibels(v);
}

void DataManager::ExposeVolumeParameters(AudioMixer& mixer) {
    mixer.AddGroup("Sound");
    mixer.AddGroup("Music");
    mixer.ExposeVolume(kSoundVolume, "Sound");
    mixer.ExposeVolume(kMusicVolume, "Music");
}

// A mixer set in AudioMixerMaster is taken as it is, without a check of its parameters. Null means
// there is neither that mixer nor an audio device.
AudioMixer* DataManager::Mixer() {
    if (AudioMixerMaster) return AudioMixerMaster;
    AudioDevice* device = AudioDevice::Main();
    if (!device) return nullptr;
    AudioMixer& mixer = device->mixer();
    // GetFloat serves only to learn whether a parameter exists; the value read is dropped.
    float unused = 0;
    if (!mixer.GetFloat(kMusicVolume, unused) || !mixer.GetFloat(kSoundVolume, unused)) ExposeVolumeParameters(mixer);
    return &mixer;
}

void DataManager::SetMixerVolume(const char* parameter, float volume) {
    AudioMixer* mixer = Mixer();
    if (!mixer) {
        Log::Debug(std::string("no audio mixer for \"") + parameter + "\"");
        return;
    }
    mixer->SetFloat(parameter, VolumeToDecibels(volume));
}

void DataManager::SetSoundVolume(float volume) { SetMixerVolume(kSoundVolume, volume); }

void DataManager::SetMusicVolume(float volume) { SetMixerVolume(kMusicVolume, volume); }

// The wave is padded to three digits, so wave 7 gives "Wave 007". The selected difficulty is part
// of the name, so changing it leads to another file.
std::string DataManager::GetLevelSaveName(const std::string& levelName, int wave) const {
    return FormatInvariant("Save Game {0} {1} Wave {2:000}.xml", levelName, UserData.SelectedDifficulty, wave);
}

std::string DataManager::GetLevelSaveName(const std::string& levelName) const {
    return FormatInvariant("Save Game {0} {1}.xml", levelName, UserData.SelectedDifficulty);
}

std::string DataManager::GetLevelLogName(const std::string& levelName, int wave) const {
    return FormatInvariant("Log {0} {1} Wave {2:000}.txt", levelName, UserData.SelectedDifficulty, wave);
}

std::string DataManager::FormatTimeFromSeconds(double timeSec) {
    // The range of a duration counted in 100-nanosecond ticks.
    constexpr double kLargest = 922337203685.4775;
    // Tested before rounding, because llround has no specified result for NaN, infinities or
    // values beyond long long.
    if (!std::isfinite(timeSec) || std::fabs(timeSec) > kLargest) {
        Log::Error("duration of " + ToStringInvariant(timeSec) + " seconds cannot be shown; 00:00:00 is shown");
        return "00:00:00";
    }
    // Rounded to the millisecond, halves away from zero.
    auto ms = static_cast<long long>(std::llround(timeSec * 1000.0));
    // The split works on rounded milliseconds, so 59.9996 seconds becomes 60000 and shows
    // 00:01:00. Whole days drop out: 90000 seconds, or 25 hours, shows 01:00:00.
    long long hours = (ms / 3600000) % 24;
    long long minutes = (ms / 60000) % 60;
    long long seconds = (ms / 1000) % 60;
    return FormatInvariant("{0:D2}:{1:D2}:{2:D2}", hours, minutes, seconds);
}

void DataManager::SetDefaultOrientation() {
    IDeviceInfo& device = Services::Current().Device();
    device.SetOrientation(ScreenOrientation::AutoRotation);
    device.SetAutoRotation(AutoRotationPermissions{false, false, true, true});
}

std::string DataManager::ReverseString(std::string_view s) {
    // Whole characters are reversed, so a reversed text is still UTF-8.
    std::vector<std::string_view> characters;
    // A piece is one byte plus the continuation bytes (10xxxxxx) after it. The bytes 61 C3 A9 are
    // cut into 61 and C3 A9 and come out as C3 A9 61.
    for (size_t i = 0; i < s.size();) {
        size_t length = 1;
        while (i + length < s.size() && (static_cast<unsigned char>(s[i + length]) & 0xC0) == 0x80) ++length;
        characters.push_back(s.substr(i, length));
        i += length;
    }
    std::string out;
    out.reserve(s.size());
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) out += *it;
    return out;
}

std::string DataManager::GetTime() {
    float t = static_cast<float>(Time::time());
    return FormatInvariant("{0:00}:{1:00}:{2:00}", t / 60.f, std::fmod(t, 60.f), std::fmod(10.f * t, 10.f));
}

// Counts from 1 in the table's own order. An unknown name gets the same number as the last level,
// and an empty table gives 0.
int DataManager::GetLevelNumber(const std::string& levelName) const {
    int count = 0;
    for (const auto& entry : Dictionary_LevelData) {
        ++count;
        if (entry.first == levelName) return count;
    }
    return count;
}

// A level adds its best award over its difficulties, not their sum: awards of 2 and 3 add 3. A bad
// award is skipped alone, so the level's other difficulties still count.
int DataManager::GetStars() const {
    int stars = 0;
    for (const auto& [levelName, level] : Dictionary_LevelData) {
        int best = 0;
        for (const auto& [difficulty, data] : level.Dictionary_DifficultyData) {
            const std::string* award = data.Dictionary_Data.Find("award");
            int value = 0;
            if (!award || !TryParseIntInvariant(*award, value)) {
                Log::Error("level progress: " + levelName + " " + difficulty + " has " +
                           (award ? "the award \"" + *award + "\", no integer" : std::string("no award")) +
                           "; it counts as 0 stars");
                continue;
            }
            best = std::max(best, value);
        }
        stars += best;
    }
    return stars;
}
