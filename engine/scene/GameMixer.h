#pragma once
#include <string_view>

class AudioMixer;

// The game's mixer layout: music and sound effects in their own groups under "Master", with
// their volumes exposed as "musicVolume" and "soundVolume" (decibels).
class GameMixer {
public:
    static constexpr std::string_view MusicGroup = "Music";
    static constexpr std::string_view SoundGroup = "Sound";
    static constexpr std::string_view MusicVolume = "musicVolume";
    static constexpr std::string_view SoundVolume = "soundVolume";

    // Adds the groups and parameters (again harmlessly when they are there).
    static void SetUp(AudioMixer& mixer);
};
