#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

class AudioMixerGroup;
class AudioVoice;

// A sound on a game object: a clip with its volume, pitch, loop and mixer group, played on the
// main audio device. Disabling or destroying it stops it. Sound keeps real time: the game's time
// scale does not slow it.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    // Starts playing when enabled.
    bool playOnAwake = false;

    const std::shared_ptr<AudioClip>& clip() const;
    void SetClip(std::shared_ptr<AudioClip> clip);
    // The clip at a resource path ("Music/track01", WAV or OGG) in the data folder, then the
    // generated one; false and no clip when there is none (a path that climbs out is logged).
    bool SetClip(std::string_view resourcePath);

    float volume() const;
    void SetVolume(float volume);
    float pitch() const;
    void SetPitch(float pitch);
    bool loop() const;
    void SetLoop(bool loop);
    // The mixer group it plays into (null: the master group).
    AudioMixerGroup* outputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    // A group of the main device's mixer by name; false (logged) when there is no such group.
    bool SetOutputAudioMixerGroup(std::string_view groupName);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    void SetTime(float seconds);
    // Plays another clip once over this one, at this source's volume times `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    // The voice on the main device, made again when the main device changed.
    AudioVoice& Voice();
    const AudioVoice* PeekVoice() const { return voice_.get(); }

    std::unique_ptr<AudioVoice> voice_;
    std::string clipPath_;
};
