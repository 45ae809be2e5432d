#pragma once
#include <string>

#include "core/IGameManager.h"

// What the core reads of a running level and asks of it; the level engine fills
// Managers::levelState.
class ILevelState : public IGameManager {
public:
    // Lost or won: the level has ended either way.
    virtual bool IsOver() const = 0;
    // Started and neither loading, paused, in the options nor lost: the simulation steps.
    virtual bool IsGameWork() const = 0;
    // The level's scene name ("Level 01").
    virtual const std::string& LevelName() const = 0;
    virtual int Money() const = 0;
    // The wave being played (past the last one once the level is won).
    virtual int Wave() const = 0;
    // How many waves the level has (AllWaves); 0 before its set-up.
    virtual int WaveCount() const = 0;
    // The real time since start-up at which the level began (LevelStartTime).
    virtual float StartRealTime() const = 0;
    // Lets the level's game time run again (after the shop's panel has closed).
    virtual void StartGameTime() = 0;
};
