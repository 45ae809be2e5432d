#pragma once
#include <string>

// A named group of the mixer that voices play into. Its volume is in decibels; what it lets
// through is its own gain times its parent's, up to the master group.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, AudioMixerGroup* parent) : groupName(std::move(name)), parentGroup(parent) {}

    const std::string& name() const { return groupName; }
    AudioMixerGroup* parent() const { return parentGroup; }

    float volumeDecibels() const { return decibels; }
    // Clamped to -80..20 dB; -80 dB is silence. A value that is not a number is ignored.
    void SetVolumeDecibels(float dB);
    // This group's own gain (1 at 0 dB).
    float Gain() const;
    // The gain of this group and all its parents.
    float EffectiveGain() const;

private:
    std::string groupName;
    AudioMixerGroup* parentGroup;
    float decibels = 0;
};
