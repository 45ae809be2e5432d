/*
 * Loads the wreck clips of four kinds of unit by numbered name, picks among them and keeps a
 * record of what was heard for the state dump. Playing is left to the caller, who reports it
 * through NotePlayed.
 */
#include "level/SoundExplosion.h"

#include <nlohmann/json.hpp>

#include "core/EngineAudio.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"

void SoundExplosion::LoadClips() {
    struct List {
        const char* name;
        std::vector<std::shared_ptr<AudioClip>>* clips;
    };
    for (const List& list : {List{"SOUND_EXPLOSION_CAR", &SOUND_EXPLOSION_CAR}, List{"SOUND_EXPLOSION_TANK", &SOUND_EXPLOSION_TANK},
                             List{"SOUND_EXPLOSION_MECH", &SOUND_EXPLOSION_MECH},
                             List{"SOUND_EXPLOSION_SOLDIER", &SOUND_EXPLOSION_SOLDIER}}) {
        // Emptied first, so that loading again does not double the clips.
        list.clips->clear();
        for (int n = 1;; ++n) {
            std::shared_ptr<AudioClip> clip = EngineAudio::LoadClip("Sounds/" + std::string(list.name) + "_" + std::to_string(n));
            // The first gap ends the list: with clips 1, 2 and 4 present, only 1 and 2 are loaded.
            if (!clip) break;
            list.clips->push_back(std::move(clip));
        }
        if (list.clips->empty()) Log::Warning(std::string("wreck sounds: no clip \"Sounds/") + list.name + "_1\"; those wrecks are silent");
    }
}

int SoundExplosion::PickClip(int count) {
    // Returns 0 for an empty list too, so the caller must check for clips before using the index.
    // No number is drawn when there is no choice.
    if (count <= 1) return 0;
    return std::uniform_int_distribution<int>(0, count - 1)(picks_);
}

void SoundExplosion::NotePlayed(const AudioClip& clip) {
    ++played_;
    lastPlayed_ = clip.name();
}

void SoundExplosion::DumpState(nlohmann::json& fields) const {
    fields["clips"] = {{"SOUND_EXPLOSION_CAR", SOUND_EXPLOSION_CAR.size()},
                       {"SOUND_EXPLOSION_TANK", SOUND_EXPLOSION_TANK.size()},
                       {"SOUND_EXPLOSION_MECH", SOUND_EXPLOSION_MECH.size()},
                       {"SOUND_EXPLOSION_SOLDIER", SOUND_EXPLOSION_SOLDIER.size()}};
    fields["played"] = played_;
    if (!lastPlayed_.empty()) fields["lastPlayed"] = lastPlayed_;
}
