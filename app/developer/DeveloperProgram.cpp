#include "app/ProgramScenes.h"
#include "app/developer/AudioCheckScene.h"
#include "app/developer/DemoScene.h"
#include "devtools/DevtoolsScenes.h"

// The developer program: the game with the engine demo, the level's audio check and the developer
// tools' scenes beside it.
void RegisterProgramScenes() {
    RegisterDemoScene();
    RegisterAudioCheckScene();
    RegisterDevtoolsScenes();
}
