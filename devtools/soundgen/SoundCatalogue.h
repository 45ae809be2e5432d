#pragma once
#include <string>
#include <vector>

// Every sound the generator makes, by the resource path the game loads it with
// ("Music/track01", "Sounds/SOUND_RICOCHET1", "voice/German/VOICE_SALE"; the file adds ".wav").
class SoundCatalogue {
public:
    enum class Kind {
        MusicLoop,   // a playlist, menu or map loop
        MusicOnce,   // a piece played once: victory and defeat
        Effect,      // a one-shot effect
        EffectLoop,  // an effect played looping
        Voice,       // a spoken line
    };

    struct Item {
        std::string path;      // resource path, without the extension
        Kind kind = Kind::Effect;
        std::string meaning;   // what it is
        std::string language;  // voices: "English", "German" or "Russian"
        std::string text;      // voices: the words spoken
        std::string voice;     // voices: the speech synthesiser's voice ("en", "de", "ru")
    };

    struct VoiceLine {
        std::string name;  // the clip's name, as the level's audio manager asks for it
        std::string meaning;
        std::string english, german, russian;
    };

    static const std::vector<Item>& All();
    static const std::vector<VoiceLine>& VoiceLines();
    // The voice languages, each a folder under "voice/".
    static const std::vector<std::string>& Languages();
    // "Music/track01" … "Music/track17": the level playlist.
    static std::string TrackPath(int number);
    static constexpr int TrackCount = 17;
};
