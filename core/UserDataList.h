#pragma once
#include <string>

// The player's settings and progress: chosen level and difficulty, coins, kills, volumes,
// game speed and the options of the menu.
struct UserDataList {
    std::string SelectedDifficulty = "medium";
    std::string CurrentLevelName = "Level 01";
    int Coins = 0;
    int NUNMER_OF_KILLED_ENEMY = 0;
    float MusicVolume = 0;
    float SoundVolume = 0;
    float GameSpeed = 2;
    bool AutoHidePanels = true;
    bool DisplayTime = false;
    bool DisplayFPS = false;
    bool DamageLog = false;
    bool GameLog = false;
    bool GameReplay = false;
    bool GameLogReplay = false;
    bool GamesService = true;
    bool EnableCanvasAnimate = true;
    bool EnableExplosion = true;
    bool EnableSmoke = true;
    bool EnableLeaves = true;
    bool EnableWater = true;
    bool Enable60FPS = true;
    bool MaxScale = false;
    float TreesAlpha = 1;
    bool NearestPath = false;
    bool FontShadow = true;
    bool EnableShake = true;
};
