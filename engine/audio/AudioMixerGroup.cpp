/*
 * Holds a group's volume in decibels and multiplies linear gains up the parent chain to get what a
 * voice hears.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

void AudioMixerGroup::SetVolumeDecibels(float dB) {
    if (std::isnan(dB)) return;
    decibels = std::clamp(dB, AudioMixer::SilenceDecibels, AudioMixer::MaxDecibels);
}

float AudioMixerGroup::Gain() const { return AudioMixer::DecibelsToGain(decibels); }

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1;
    // Two nested groups at -20 dB give 0.1 × 0.1 = 0.01; one silent group silences everything
    // below it.
    for (const AudioMixerGroup* g = this; g; g = g->parentGroup) gain *= g->Gain();
    return gain;
}
