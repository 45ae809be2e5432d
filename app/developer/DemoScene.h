#pragma once

// Registers the engine demo scene "EngineDemo".
void RegisterDemoScene();
