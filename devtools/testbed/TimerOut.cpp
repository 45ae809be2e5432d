/*
 * Adds each frame's time to a clock and, while run is set, works out the two remaining figures
 * from its minute and second. The label and the state dump read those figures, which keep their
 * last values once run is cleared.
 */
#include "devtools/testbed/TimerOut.h"

#include <nlohmann/json.hpp>

#include "engine/Time.h"
#include "engine/ui/Text.h"

void TimerOut::Update() {
    timer = timer.AddSeconds(Time::deltaTime());
    if (run) {
        minutesLeft = minutesTimer - timer.Minute();
        secondsLeft = secondsTimer - timer.Second();
        if (minutesLeft == 0 && timer.Second() == secondsTimer) run = false;
    }
    if (Text* text = label.Get()) text->text = Label();
}

std::string TimerOut::Label() const {
    return "Timer Minutes " + std::to_string(minutesLeft) + "Seconds " + std::to_string(secondsLeft);
}

void TimerOut::DumpState(nlohmann::json& fields) const {
    fields["minutesLeft"] = minutesLeft;
    fields["secondsLeft"] = secondsLeft;
    fields["run"] = run;
}
