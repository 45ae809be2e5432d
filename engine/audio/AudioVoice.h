#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

class AudioDevice;
class AudioMixerGroup;

// One playing sound: a clip with its volume, pitch, loop and output group, played, paused
// and stopped as a whole, with its play position. An audio source component wraps one.
// The device advances every voice in AudioDevice::Update, once a frame, by real time.
class AudioVoice {
public:
    // A voice of the main device (AudioDevice::Main) when none is given.
    explicit AudioVoice(AudioDevice* device = nullptr);
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    const std::shared_ptr<AudioClip>& clip() const { return clipRef; }
    // A different clip stops the voice first.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volumeValue; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float pitch() const { return pitchValue; }
    // Playback speed, clamped to 0..3 (no playing backwards); 0 holds the voice where it is.
    void SetPitch(float pitch);
    bool loop() const { return loopValue; }
    void SetLoop(bool loop);
    // The mixer group it plays into; nullptr is the master group.
    AudioMixerGroup* outputGroup() const { return group; }
    void SetOutputGroup(AudioMixerGroup* group);

    // Plays the clip from the position set while stopped (0 after a stop or the clip's end);
    // when already playing or paused, from the start again. Without a clip nothing happens.
    void Play();
    // Stops it and its one-shots; the position goes back to 0.
    void Stop();
    // Holds it and its one-shots where they are.
    void Pause();
    void UnPause();
    // Playing and not paused. A voice that has reached the end of its clip is stopped.
    bool IsPlaying() const { return state == State::Playing; }
    bool IsPaused() const { return state == State::Paused; }

    // The play position in seconds within the clip.
    float time() const { return float(Position()); }
    // Moves the play position (clamped into the clip), also while playing.
    void SetTime(float seconds);

    // Plays another clip once on top, at this voice's volume times `volumeScale`, without
    // touching this voice's own clip. Stop and Pause reach it too; IsPlaying does not.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

    // volume × the gain of the output group and its parents (the volume of the owner for a one-shot).
    float EffectiveVolume() const;
    AudioDevice* device() const { return owner; }

private:
    friend class AudioDevice;
    enum class State { Stopped, Playing, Paused };

    double Position() const;

    AudioDevice* owner = nullptr;
    std::shared_ptr<AudioClip> clipRef;
    float volumeValue = 1;
    float pitchValue = 1;
    bool loopValue = false;
    AudioMixerGroup* group = nullptr;
    State state = State::Stopped;
    // Seconds of the clip played, wrapped for a loop.
    double clock = 0;
    // For a one-shot: the voice it plays on, and its volume scale.
    AudioVoice* oneShotOf = nullptr;
    float oneShotScale = 1;
    // The backend's output slot (a mixer channel), -1 when none.
    int slot = -1;
    // The volume last handed to the backend, -1 before the first.
    float appliedVolume = -1;
};
