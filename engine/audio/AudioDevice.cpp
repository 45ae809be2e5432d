/*
 * Finds and loads sound files and moves the play position of registered voices by real time,
 * leaving the audible work to the backend through the virtual output calls. A voice registers
 * itself when constructed and releases itself when destroyed, so the voices list holds plain
 * pointers; one-shots are owned here and stand in that list too. Clips are cached by weak pointer
 * and live as long as someone holds them. Finished voices end in Update, which also frees stopped
 * one-shots and passes mixer changes on to the output.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"

namespace {

AudioDevice* mainDevice = nullptr;

// Only s is lowered, so the suffix must be given in lower case: "A.WAV" matches ".wav".
bool EndsWithIgnoringCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

// The derived part is already gone here, so StopOutput would reach only the empty base version;
// this call still clears the owner of remaining voices, which may outlive the device.
AudioDevice::~AudioDevice() {
    DetachAll();
    if (mainDevice == this) mainDevice = nullptr;
}

std::unique_ptr<AudioDevice> AudioDevice::Open(bool wantSound) {
    if (wantSound) {
        if (std::unique_ptr<AudioDevice> device = MixerAudioDevice::Open()) return device;
    }
    return std::make_unique<SilentAudioDevice>();
}

AudioDevice* AudioDevice::Main() { return mainDevice; }

void AudioDevice::SetMain(AudioDevice* device) { mainDevice = device; }

std::string AudioDevice::FindClipFile(std::string_view resourcePath, const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    bool hasExtension = EndsWithIgnoringCase(resourcePath, ".wav") || EndsWithIgnoringCase(resourcePath, ".ogg");
    std::error_code error;
    for (const std::string& folder : folders) {
        // Folder order outranks extension order: an .ogg in the first folder wins over a .wav in
        // the second.
        fs::path base = fs::path(folder) / fs::path(resourcePath);
        if (hasExtension && fs::is_regular_file(base, error)) return base.string();
        for (const char* extension : {".wav", ".ogg"}) {
            fs::path candidate = base;
            // Appends instead of replacing an extension, so "track.01" becomes "track.01.wav".
            candidate += extension;
            if (fs::is_regular_file(candidate, error)) return candidate.string();
        }
    }
    return {};
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(std::string_view resourcePath,
                                                 const std::vector<std::string>& folders) {
    std::string file = FindClipFile(resourcePath, folders);
    if (file.empty()) {
        Log::Debug("audio: no clip at \"" + std::string(resourcePath) + "\"");
        return nullptr;
    }
    return LoadClipFile(file);
}

std::shared_ptr<AudioClip> AudioDevice::LoadClipFile(const std::string& file) {
    auto cached = clips.find(file);
    if (cached != clips.end()) {
        if (std::shared_ptr<AudioClip> clip = cached->second.lock()) return clip;
    }
    std::string name = std::filesystem::path(file).stem().string();
    std::shared_ptr<AudioClip> clip = Decode(file, name);
    // A failed decode is not cached, so the next request tries the file again.
    if (clip) clips[file] = clip;
    // Forget the clips nobody holds any more.
    std::erase_if(clips, [](const auto& entry) { return entry.second.expired(); });
    return clip;
}

void AudioDevice::Update(double realDelta) {
    // The negated test also turns a NaN delta into 0.
    if (!(realDelta > 0)) realDelta = 0;
    for (size_t i = 0; i < voices.size(); ++i) {
        AudioVoice& v = *voices[i];
        if (v.state != AudioVoice::State::Playing) continue;
        double length = v.clipRef ? v.clipRef->lengthSeconds() : 0;
        // Pitch scales the clock: 0.5 s at pitch 2 plays 1 s of the clip.
        v.clock += realDelta * v.pitchValue;
        bool clipOver = false;
        if (v.loopValue) {
            // Keeps the overshoot: 2.3 s in a 2 s clip continues at 0.3 s.
            if (length > 0 && v.clock >= length) v.clock = std::fmod(v.clock, length);
        } else {
            clipOver = v.clock >= length;
        }
        if (AdvanceOutput(v, clipOver))
            Finish(v);
        else
            ApplyVolume(v);
    }
    // Freed only after the loop, because destroying a one-shot removes it from voices.
    std::erase_if(oneShots, [](const std::unique_ptr<AudioVoice>& v) { return v->state == AudioVoice::State::Stopped; });
}

int AudioDevice::PlayingVoiceCount() const {
    return int(std::count_if(voices.begin(), voices.end(),
                             [](const AudioVoice* v) { return v->state == AudioVoice::State::Playing; }));
}

void AudioDevice::DetachAll() {
    // Goes first, while the shots still have their owner: each one's destructor calls Release,
    // which changes voices and so must not run inside the loop below.
    oneShots.clear();
    for (AudioVoice* v : voices) {
        if (v->state != AudioVoice::State::Stopped) StopOutput(*v);
        v->state = AudioVoice::State::Stopped;
        v->clock = 0;
        v->owner = nullptr;
    }
    voices.clear();
}

void AudioDevice::Register(AudioVoice* v) { voices.push_back(v); }

void AudioDevice::Release(AudioVoice* v) {
    if (v->state != AudioVoice::State::Stopped) StopOutput(*v);
    std::erase(voices, v);
    // The one-shots of a voice end with it (a one-shot has none of its own).
    if (!v->oneShotOf)
        std::erase_if(oneShots, [v](const std::unique_ptr<AudioVoice>& shot) { return shot->oneShotOf == v; });
}

// Unlike AudioVoice::Stop, this leaves the voice's one-shots playing when its own clip ends.
void AudioDevice::Finish(AudioVoice& v) {
    StopOutput(v);
    v.state = AudioVoice::State::Stopped;
    v.clock = 0;
}

void AudioDevice::ApplyVolume(AudioVoice& v) {
    float volume = v.EffectiveVolume();
    if (volume == v.appliedVolume) return;
    v.appliedVolume = volume;
    SetOutputVolume(v, volume);
}

AudioVoice& AudioDevice::NewOneShot(AudioVoice& of) {
    // The constructor also registers the shot in voices. Holding it by pointer keeps the returned
    // reference valid when the vector grows.
    oneShots.push_back(std::make_unique<AudioVoice>(this));
    oneShots.back()->oneShotOf = &of;
    return *oneShots.back();
}

void AudioDevice::ForOneShotsOf(const AudioVoice& of, const std::function<void(AudioVoice&)>& f) {
    for (const std::unique_ptr<AudioVoice>& shot : oneShots)
        if (shot->oneShotOf == &of) f(*shot);
}
