#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Object.h"

class Text;

// A countdown of frame time from 15 minutes, shown as a label.
class TimerOut : public Component {
public:
    int minutesTimer = 15;
    int secondsTimer = 0;
    DateTime timer;
    int minutesLeft = 0;
    int secondsLeft = 0;
    bool run = true;
    // Where the label is shown (optional).
    Ref<Text> label;

    void Update() override;
    // "Timer Minutes ", the minutes, "Seconds " and the seconds, run together.
    std::string Label() const;
    void Empty() {}
    void DumpState(nlohmann::json& fields) const override;
};
