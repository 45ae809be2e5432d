#pragma once
#include "engine/Routine.h"

// The waits of the level's stepwise routines that count only working fixed steps: steps in
// which the registry's cached working flag is set (not paused, not in options, not lost, not
// restoring a save).

// One fixed step, then more fixed steps for as long as the level does not work.
Routine WaitWorkingFixedStep();
// A time wait in working fixed steps: none when seconds is 0 or less; otherwise each working
// fixed step takes its length off the rest, and the wait ends in the first step that leaves 0
// or less (a float rest under a thousandth of a step counts as 0: 1 s is 50 steps of 0.02 s).
Routine WaitWorkingSeconds(float seconds);
