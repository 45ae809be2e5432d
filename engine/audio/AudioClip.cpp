/*
 * Stores a sound's description as given; the virtual destructor lets a device's own clip kind be
 * destroyed through AudioClip.
 */
#include "engine/audio/AudioClip.h"

#include <utility>

AudioClip::AudioClip(std::string name, std::string file, int frequency, int channels, int64_t samples)
    : clipName(std::move(name)), filePath(std::move(file)), sampleRate(frequency), channelCount(channels),
      frameCount(samples) {}

AudioClip::~AudioClip() = default;
