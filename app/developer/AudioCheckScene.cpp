/*
 * Builds a level scene and adds a component whose endless routine plays the audio manager's voices
 * in turn and broadcasts the settings event along the way. The names played and the number of
 * broadcasts go into the state dump, so a run can be checked without listening.
 */
#include "app/developer/AudioCheckScene.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EngineAudio.h"
#include "core/EngineDefine.h"
#include "core/Managers.h"
#include "engine/EventBus.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/scene/AudioSource.h"
#include "towers/TowerLevelScenes.h"

namespace {

// Once the audio manager has started: a voice every 1.5 s of real time, in the manager's order,
// and the options panel's sound with the first and every third voice.
class AudioCheck : public Component {
public:
    void Start() override { StartRoutine(Run()); }
    void DumpState(nlohmann::json& fields) const override {
        fields["voicesPlayed"] = voicesPlayed;
        fields["settingsSounds"] = settingsSounds;
    }

private:
    Routine Run() {
        // The manager may not exist yet or may still be starting, so both are looked at again each
        // frame.
        while (!Managers::engineAudio || Managers::engineAudio->status() != ManagerStatus::Started)
            co_await Wait::Frame();
        for (int step = 0;; ++step) {
            // Fetched again on each step because the manager can go away during the wait; the
            // routine then ends.
            EngineAudio* audio = Managers::engineAudio.Get();
            if (!audio) co_return;
            const std::string voices[] = {audio->VOICE_NEXT_WAVE, audio->VOICE_UPDATE, audio->VOICE_SALE,
                                          audio->VOICE_UPDATE_COMPLETE, audio->VOICE_CONSTRUCTION_COMPLETE,
                                          audio->VOICE_HELLFIRE};
            const std::string& voice = voices[step % 6];
            audio->playVoice(voice);
            // "voice/German/VOICE_SALE" heard as "German/VOICE_SALE".
            if (!voice.empty()) voicesPlayed.push_back(voice.substr(voice.find('/') + 1));
            if (step % 3 == 0) {
                // Steps 0, 6 and 12 send true and steps 3, 9 and 15 send false, so the events
                // alternate, 4.5 s apart.
                EventBus::Current().Broadcast(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING, step % 2 == 0);
                ++settingsSounds;
            }
            co_await Wait::RealSeconds(1.5);
        }
    }

    std::vector<std::string> voicesPlayed;
    int settingsSounds = 0;
};

}  // namespace

void RegisterAudioCheckScene() {
    SceneManager::Register("LevelAudioCheck", [] {
        TowerLevelSceneBuilder().Build("Level 01");
        GameObject::Create("AudioCheck")->AddComponent<AudioCheck>();
    });
}
