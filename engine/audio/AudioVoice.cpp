/*
 * Keeps one voice's settings, state and clock, and tells the owning device whenever a change must
 * reach the output. The device moves the clock and ends the voice, while the calls here change
 * state in between. One-shots are separate voices owned by the device and linked back to their
 * source, so Stop, Pause and UnPause pass through to them first.
 */
#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/audio/AudioDevice.h"

// With neither a given nor a main device the voice stays without an owner, even if a main device
// is set later.
AudioVoice::AudioVoice(AudioDevice* device) : owner(device ? device : AudioDevice::Main()) {
    if (owner) owner->Register(this);
}

AudioVoice::~AudioVoice() {
    if (owner) owner->Release(this);
}

void AudioVoice::SetClip(std::shared_ptr<AudioClip> newClip) {
    if (newClip == clipRef) return;
    // Stops before the swap, so the backend ends its output while the old clip is still held.
    Stop();
    clipRef = std::move(newClip);
}

void AudioVoice::SetVolume(float volume) {
    volumeValue = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
    // Reaches only this voice's output; its one-shots follow at the next device Update.
    if (owner && state != State::Stopped) owner->ApplyVolume(*this);
}

void AudioVoice::SetPitch(float pitch) {
    float p = std::isnan(pitch) ? 1.f : std::clamp(pitch, 0.f, 3.f);
    if (p == pitchValue) return;
    pitchValue = p;
    if (owner && state != State::Stopped) owner->RestartOutput(*this);
}

void AudioVoice::SetLoop(bool loop) {
    if (loop == loopValue) return;
    // Leaving a loop keeps the position within the current pass.
    clock = Position();
    loopValue = loop;
    if (owner && state != State::Stopped) owner->RestartOutput(*this);
}

void AudioVoice::SetOutputGroup(AudioMixerGroup* newGroup) {
    group = newGroup;
    if (owner && state != State::Stopped) owner->ApplyVolume(*this);
}

void AudioVoice::Play() {
    if (!clipRef) return;
    if (!owner) {
        static bool reported = false;
        if (!reported) Log::Warning("audio: a voice plays with no audio device; it stays silent");
        reported = true;
        return;
    }
    if (state != State::Stopped) {
        owner->StopOutput(*this);
        clock = 0;
    }
    state = State::Playing;
    // No real volume is -1, so ApplyVolume hands the volume to the fresh output even if it equals
    // the last one.
    appliedVolume = -1;
    owner->StartOutput(*this);
    owner->ApplyVolume(*this);
}

void AudioVoice::Stop() {
    if (owner) owner->ForOneShotsOf(*this, [](AudioVoice& shot) { shot.Stop(); });
    if (state == State::Stopped) {
        // Drops a position that SetTime left on a stopped voice.
        clock = 0;
        return;
    }
    if (owner) owner->StopOutput(*this);
    state = State::Stopped;
    clock = 0;
}

void AudioVoice::Pause() {
    if (owner) owner->ForOneShotsOf(*this, [](AudioVoice& shot) { shot.Pause(); });
    if (state != State::Playing) return;
    state = State::Paused;
    if (owner) owner->PauseOutput(*this);
}

void AudioVoice::UnPause() {
    if (owner) owner->ForOneShotsOf(*this, [](AudioVoice& shot) { shot.UnPause(); });
    if (state != State::Paused) return;
    state = State::Playing;
    if (owner) owner->ResumeOutput(*this);
}

double AudioVoice::Position() const {
    double length = clipRef ? clipRef->lengthSeconds() : 0;
    return loopValue ? clock : std::min(clock, length);
}

void AudioVoice::SetTime(float seconds) {
    double length = clipRef ? clipRef->lengthSeconds() : 0;
    double t = std::isnan(seconds) ? 0.0 : std::max(0.0, double(seconds));
    // Inside the clip: the last moment of a clip is its end, which a loop wraps to 0.
    if (t >= length) t = loopValue ? std::fmod(t, std::max(length, 1e-9)) : length;
    clock = t;
    if (owner && state != State::Stopped) owner->RestartOutput(*this);
}

void AudioVoice::PlayOneShot(std::shared_ptr<AudioClip> shotClip, float volumeScale) {
    if (!shotClip || !owner || oneShotOf) return;
    AudioVoice& shot = owner->NewOneShot(*this);
    shot.clipRef = std::move(shotClip);
    shot.oneShotScale = std::isnan(volumeScale) ? 0.f : std::max(0.f, volumeScale);
    // Pitch is copied once, so later changes on the source do not reach a running shot, while
    // volume and group are read from the source each time.
    shot.pitchValue = pitchValue;
    shot.group = group;
    shot.Play();
}

float AudioVoice::EffectiveVolume() const {
    const AudioVoice& source = oneShotOf ? *oneShotOf : *this;
    float v = oneShotOf ? source.volumeValue * oneShotScale : volumeValue;
    AudioMixerGroup* g = source.group;
    // Looked up on each call, so a new default group also affects voices already playing.
    if (!g && owner) g = &owner->mixer().defaultGroup();
    // Volume 0.5, shot scale 0.8 and group gain 0.1 give 0.04.
    return g ? v * g->EffectiveGain() : v;
}
