/*
 * Builds the group tree and maps exposed parameter names to groups, whose volume SetFloat and
 * GetFloat then write and read. Groups are never removed and are held by pointer, so the raw
 * pointers in parents, parameters and the default group stay valid for the mixer's life. A parent
 * must be added before its children.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <set>

#include "engine/Log.h"

// Master must stay the first entry, because master() returns the front of the list.
AudioMixer::AudioMixer() { groups.push_back(std::make_unique<AudioMixerGroup>("Master", nullptr)); }

AudioMixerGroup& AudioMixer::AddGroup(const std::string& name, std::string_view parent) {
    // For an existing name the parent argument is ignored and the group stays where it is in the
    // tree.
    if (AudioMixerGroup* existing = FindGroup(name)) return *existing;
    AudioMixerGroup* parentGroup = FindGroup(parent);
    if (!parentGroup) {
        Log::Error("audio mixer: group \"" + name + "\" names unknown parent \"" + std::string(parent) +
                   "\"; put under Master");
        parentGroup = &master();
    }
    groups.push_back(std::make_unique<AudioMixerGroup>(name, parentGroup));
    return *groups.back();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups)
        if (g->name() == name) return g.get();
    return nullptr;
}

bool AudioMixer::ExposeVolume(const std::string& parameter, std::string_view group) {
    AudioMixerGroup* g = FindGroup(group);
    if (!g) {
        Log::Error("audio mixer: parameter \"" + parameter + "\" names unknown group \"" + std::string(group) + "\"");
        return false;
    }
    // Exposing a name again redirects it to the new group; several names may share one group.
    parameters[parameter] = g;
    return true;
}

bool AudioMixer::SetDefaultGroup(std::string_view group) {
    AudioMixerGroup* g = FindGroup(group);
    if (!g) {
        Log::Error("audio mixer: no group \"" + std::string(group) + "\" to play unassigned voices into");
        return false;
    }
    defaultGroup_ = g;
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    auto it = parameters.find(parameter);
    if (it == parameters.end()) {
        // A slider sets its parameter on every move: one message is enough.
        static std::set<std::string, std::less<>> reported;
        if (reported.insert(std::string(parameter)).second)
            Log::Error("audio mixer: no exposed parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    // The group clamps the value, so setting 30 dB reads back as 20.
    it->second->SetVolumeDecibels(decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    auto it = parameters.find(parameter);
    if (it == parameters.end()) return false;
    decibels = it->second->volumeDecibels();
    return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Also gives 0 for NaN. Above the limit, -20 dB gives 0.1 and 20 dB gives 10.
    if (!(decibels > SilenceDecibels)) return 0;
    return std::pow(10.f, decibels / 20.f);
}

float AudioMixer::GainToDecibels(float gain) {
    // The limit 0.0001 is the gain at -80 dB, so both conversions meet there; it also keeps zero
    // and negative gains away from the logarithm.
    if (!(gain > 0.0001f)) return SilenceDecibels;
    return 20.f * std::log10(gain);
}
