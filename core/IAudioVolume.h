#pragma once

// What an audio fade needs of a sound source: its volume, 0 to 1. The audio source component
// implements it; the fade finds the music's source through it.
class IAudioVolume {
public:
    virtual ~IAudioVolume() = default;
    virtual float volume() const = 0;
    virtual void SetVolume(float volume) = 0;
};
