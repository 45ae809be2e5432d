#pragma once
#include "core/EngineDefine.h"

// A manager of a level scene: it reports its status and starts on request.
class IGameManager {
public:
    virtual ~IGameManager() = default;
    virtual ManagerStatus status() const = 0;
    // Begins the set-up; may return before it is finished, which status() then reports.
    virtual void Startup() = 0;
};
