/*
 * Counts frames in Update and resumptions in two endless routines that Start launches.
 * StartRoutine runs a routine at once up to its first wait, so both routine counters already stand
 * at 1 before the first Update.
 */
#include "devtools/testbed/testRoutine.h"

#include <nlohmann/json.hpp>

void testRoutine::Start() {
    StartRoutine(Routine_return());
    StartRoutine(Routine_EndOfFrame());
}

void testRoutine::Update() {
    ++counter_Frame;
}

Routine testRoutine::Routine_return() {
    for (;;) {
        ++counter_Routine_return;
        co_await Wait::Frame();
    }
}

Routine testRoutine::Routine_EndOfFrame() {
    for (;;) {
        ++counter_Routine_EndOfFrame;
        co_await Wait::EndOfFrame();
    }
}

void testRoutine::DumpState(nlohmann::json& fields) const {
    fields["counter_Frame"] = counter_Frame;
    fields["counter_Routine_return"] = counter_Routine_return;
    fields["counter_Routine_EndOfFrame"] = counter_Routine_EndOfFrame;
}
