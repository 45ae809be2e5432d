#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

// The mixer: a tree of named groups under "Master", and volume parameters exposed by name
// (such as "musicVolume") that the game sets in decibels.
class AudioMixer {
public:
    static constexpr float SilenceDecibels = -80;
    static constexpr float MaxDecibels = 20;

    AudioMixer();

    AudioMixerGroup& master() { return *groups.front(); }
    // The group a voice without a group of its own plays into: Master unless set.
    AudioMixerGroup& defaultGroup() { return defaultGroup_ ? *defaultGroup_ : master(); }
    // False (logged) for an unknown group, which leaves the default as it was.
    bool SetDefaultGroup(std::string_view group);
    // Adds a group under `parent`. An unknown parent is logged and Master is used; a name
    // that exists already gives that group.
    AudioMixerGroup& AddGroup(const std::string& name, std::string_view parent = "Master");
    // The group of that name, or nullptr.
    AudioMixerGroup* FindGroup(std::string_view name) const;

    // Makes a group's volume settable as `parameter`; false (and logged) for an unknown group.
    bool ExposeVolume(const std::string& parameter, std::string_view group);
    // Sets an exposed volume in decibels; false for an unknown parameter (logged once per name).
    bool SetFloat(std::string_view parameter, float decibels);
    // Reads an exposed volume; false for an unknown parameter.
    bool GetFloat(std::string_view parameter, float& decibels) const;

    // 10^(dB/20), and 0 at -80 dB and below.
    static float DecibelsToGain(float decibels);
    // 20·log10(gain), and -80 for a gain of 0.0001 or less.
    static float GainToDecibels(float gain);

private:
    std::vector<std::unique_ptr<AudioMixerGroup>> groups;
    std::map<std::string, AudioMixerGroup*, std::less<>> parameters;
    AudioMixerGroup* defaultGroup_ = nullptr;
};
