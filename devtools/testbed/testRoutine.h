#pragma once
#include "engine/Component.h"

// Shows when each kind of wait resumes: one routine waits a frame, another the end of the frame,
// and the frame itself is counted.
class testRoutine : public Component {
public:
    int counter_Frame = 0;
    int counter_Routine_return = 0;
    int counter_Routine_EndOfFrame = 0;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

    Routine Routine_return();
    Routine Routine_EndOfFrame();
};
