#include "app/ProgramScenes.h"
#include "app/developer/AudioCheckScene.h"
#include "app/developer/DemoScene.h"

// The developer program: the game with the engine demo and the level's audio check beside it.
void RegisterProgramScenes() {
    RegisterDemoScene();
    RegisterAudioCheckScene();
}
