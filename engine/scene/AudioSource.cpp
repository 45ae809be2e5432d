/*
 * Forwards playback and settings to a voice it owns. Setters and play controls go through Voice(),
 * which first moves to a new voice if the main device has changed; getters and OnDisable use the
 * current voice as it is. The path kept beside the voice is what the state dump reports.
 */
#include "engine/scene/AudioSource.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioVoice.h"

AudioSource::AudioSource() : voice_(std::make_unique<AudioVoice>()) {}

// Defined here, where AudioVoice is complete, because the unique_ptr must be able to delete it.
AudioSource::~AudioSource() = default;

// Without a main device the present voice stays in use. A replacement takes over clip, volume,
// pitch and loop, but neither the play position nor the mixer group, so the group has to be set
// again.
AudioVoice& AudioSource::Voice() {
    AudioDevice* main = AudioDevice::Main();
    if (main && voice_->device() != main) {
        // Carry the settings over to a voice of the device that plays now.
        auto fresh = std::make_unique<AudioVoice>(main);
        fresh->SetClip(voice_->clip());
        fresh->SetVolume(voice_->volume());
        fresh->SetPitch(voice_->pitch());
        fresh->SetLoop(voice_->loop());
        // A group of another device's mixer means nothing here.
        voice_ = std::move(fresh);
    }
    return *voice_;
}

const std::shared_ptr<AudioClip>& AudioSource::clip() const { return voice_->clip(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Must read the name before the next line moves the clip away.
    clipPath_ = clip ? clip->name() : std::string();
    Voice().SetClip(std::move(clip));
}

bool AudioSource::SetClip(std::string_view resourcePath) {
    if (resourcePath.empty() || !Paths::IsContainedRelative(std::string(resourcePath))) {
        Log::Error("audio source \"" + name() + "\": clip path \"" + std::string(resourcePath) +
                   "\" is not a resource path; no clip");
        // The typed null picks the shared_ptr overload; a bare nullptr could also convert to
        // string_view.
        SetClip(std::shared_ptr<AudioClip>());
        return false;
    }
    AudioDevice* device = AudioDevice::Main();
    std::shared_ptr<AudioClip> loaded;
    // Sounds shipped with the data first, then those the build synthesises into generated/audio.
    if (device)
        loaded = device->LoadClip(resourcePath, {Paths::DataDir().string(), (Paths::GeneratedDir() / "audio").string(),
                                                 Paths::GeneratedDir().string()});
    SetClip(loaded);
    // Set after SetClip, which overwrites it with the clip's name or clears it. The requested path
    // stays even when loading failed.
    clipPath_ = resourcePath;
    return loaded != nullptr;
}

float AudioSource::volume() const { return voice_->volume(); }
void AudioSource::SetVolume(float volume) { Voice().SetVolume(volume); }
float AudioSource::pitch() const { return voice_->pitch(); }
void AudioSource::SetPitch(float pitch) { Voice().SetPitch(pitch); }
bool AudioSource::loop() const { return voice_->loop(); }
void AudioSource::SetLoop(bool loop) { Voice().SetLoop(loop); }
AudioMixerGroup* AudioSource::outputAudioMixerGroup() const { return voice_->outputGroup(); }
void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) { Voice().SetOutputGroup(group); }

bool AudioSource::SetOutputAudioMixerGroup(std::string_view groupName) {
    AudioDevice* device = AudioDevice::Main();
    // No main device also ends as a group not found.
    AudioMixerGroup* group = device ? device->mixer().FindGroup(groupName) : nullptr;
    if (!group) {
        Log::Error("audio source \"" + name() + "\": no mixer group \"" + std::string(groupName) +
                   "\"; playing into the master group");
        SetOutputAudioMixerGroup(nullptr);
        return false;
    }
    SetOutputAudioMixerGroup(group);
    return true;
}

void AudioSource::Play() { Voice().Play(); }
void AudioSource::Stop() { Voice().Stop(); }
void AudioSource::Pause() { Voice().Pause(); }
void AudioSource::UnPause() { Voice().UnPause(); }
bool AudioSource::isPlaying() const { return voice_->IsPlaying(); }
float AudioSource::time() const { return voice_->time(); }
void AudioSource::SetTime(float seconds) { Voice().SetTime(seconds); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    Voice().PlayOneShot(std::move(clip), volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

// Stops the voice that was playing; Voice() could swap in a new one for a changed device first.
void AudioSource::OnDisable() { voice_->Stop(); }

void AudioSource::DumpState(nlohmann::json& fields) const {
    if (!clipPath_.empty()) fields["audioClip"] = clipPath_;
    fields["audioPlaying"] = isPlaying();
}
