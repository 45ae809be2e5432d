#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Component.h"

class AudioClip;

// The level's wreck sounds: cars and light boats, tanks and ships, walking machines, soldiers.
// A dying enemy draws its clip from here and plays it on its own source.
class SoundExplosion : public Component {
public:
    std::vector<std::shared_ptr<AudioClip>> SOUND_EXPLOSION_CAR, SOUND_EXPLOSION_TANK, SOUND_EXPLOSION_MECH,
        SOUND_EXPLOSION_SOLDIER;

    // Fills the four lists with the game's wreck clips ("Sounds/SOUND_EXPLOSION_CAR_1" and on,
    // each list up to its first missing number); a list left empty is logged.
    void LoadClips();
    // What the state dump tells of the wrecks heard: a count and the last clip.
    void NotePlayed(const AudioClip& clip);
    // A uniform pick of one of `count` clips from the holder's own generator: which wreck is
    // heard must not change the play's random numbers (nor a replay's).
    int PickClip(int count);

    void DumpState(nlohmann::json& fields) const override;

private:
    std::minstd_rand picks_{20151};
    int played_ = 0;
    std::string lastPlayed_;
};
