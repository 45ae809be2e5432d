#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class ButtonData;
class ButtonSendMessage;

// The timers of one strike kind with a button: the free reload (while none of the kind is owned
// a countdown of "Reload" seconds runs on the button, and at its end the player gets one strike
// for free) and the charge-up (each owned strike's charge timer counts down and raises its
// charge level; the button shows the oldest strike's charge as a percentage). Both count fixed
// steps only while the game works, and only after the first wave has been called.
class StrikeManager : public Component {
public:
    // The kind; the object is named by it too.
    std::string StrikeName;
    Ref<ButtonData> btnData;
    Ref<ButtonSendMessage> buttonMsg;
    // Set when the charge display starts.
    bool isProgress = false;
    // Time left of the free reload; -1 until it starts. Saved with each wave.
    float ReloadTimeLeft = -1;

    void Start() override;
    // The button from the owned count: enabled with strikes owned, else cleared and disabled,
    // its relay pointing nowhere.
    void UpdateButton();
    // The charge label: the percent of the period passed plus 100 for each level.
    void UpdateBomberLabel(float progressValue, int upgradeLevel);
    // The free-reload label "mm:ss" of a time left.
    static std::string CountdownText(float timeLeft);
    // The charge label's text.
    static std::string ChargeText(float progressValue, int upgradeLevel);

    void DumpState(nlohmann::json& fields) const override;

private:
    Routine Init();
    Routine RoutineEngineTimeOut();
    Routine RoutineEngineProgress();
    void WriteCountdown();
    int Owned() const;
};
