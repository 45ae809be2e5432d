#pragma once

// Paints the engine demo's sprites by code into the shared sprite library ("Demo/..."), all at
// the demo camera's 72 pixels a world unit, so they are drawn pixel for pixel.
void RegisterDemoSprites();
