#pragma once

// Registers "LevelAudioCheck": the level "Level 01" with a developer component that calls the
// level audio manager's voices one after another and opens and closes the options sound, so
// the playlist, the voices of the player's language and the volumes can be heard in a window.
void RegisterAudioCheckScene();
