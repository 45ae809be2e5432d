#include "engine/scene/GameMixer.h"

#include <string>

#include "engine/audio/AudioMixer.h"

void GameMixer::SetUp(AudioMixer& mixer) {
    mixer.AddGroup(std::string(MusicGroup));
    mixer.AddGroup(std::string(SoundGroup));
    mixer.ExposeVolume(std::string(MusicVolume), MusicGroup);
    mixer.ExposeVolume(std::string(SoundVolume), SoundGroup);
    // Every sound a scene object plays is an effect unless it names its group: only the audio
    // manager plays music, and it routes that into the music group itself.
    mixer.SetDefaultGroup(SoundGroup);
}
