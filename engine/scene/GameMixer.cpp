#include "engine/scene/GameMixer.h"

#include <string>

#include "engine/audio/AudioMixer.h"

void GameMixer::SetUp(AudioMixer& mixer) {
    mixer.AddGroup(std::string(MusicGroup));
    mixer.AddGroup(std::string(SoundGroup));
    mixer.ExposeVolume(std::string(MusicVolume), MusicGroup);
    mixer.ExposeVolume(std::string(SoundVolume), SoundGroup);
}
