#pragma once

class EngineLevel;

// The level scene's camera controls and road preview, built in code: the object carrying the pan,
// the zoom and the camera effect; the road marker and road-start arrow templates with their
// painted pictures; and a screen canvas with the arrows' parent and the press-and-hold button
// that clears the markers. Each is handed to the level engine.
void BuildLevelCamera(EngineLevel& level);

// Registers the road marker and arrow templates and their pictures (again is harmless); the
// level scenes' registration does it.
void RegisterLevelCameraTemplates();
