#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "level/UiImageFade.h"

class DataManager;
class Text;

// What every front-end scene's controller shares: the start (find the data manager or create it
// from its template, wait until it has started, fill the captions, reveal the scene from behind
// its black image), the texts of the current language, the scene fades and the analytics events.
class FrontEndScene : public Component {
public:
    // The template the data manager is made from when the scene finds none.
    std::string DataManagerTemplate = "DataManager";
    Ref<DataManager> dataManager;
    // The full-screen black image the fades show and hide.
    Ref<UiImageFade> ImageBlackBackground;
    // Shown over everything when the data manager has not started in time.
    Ref<Text> labelStartError;

    // Seconds of real time the start waits for the data manager before it shows the error.
    static constexpr float START_TIME_OUT = 10;
    static constexpr const char* START_ERROR_TEXT =
        "The game could not start its data. Please restart it; if this happens again, reinstall it.";

    // Set once the data manager has reported Started and the scene went on with its set-up.
    bool isStarted() const { return started_; }
    // Set when the wait ran past its time-out.
    bool isStartTimedOut() const { return timedOut_; }

    void DumpState(nlohmann::json& fields) const override;

protected:
    // Steps 1 to 3 of the start: find or create the data manager, then wait frame by frame until
    // it reports Started. Past START_TIME_OUT seconds of real time the error is shown and logged
    // once; the wait goes on, and a late start hides the error again.
    Routine WaitForDataManager();
    // The text of a key in the current language; the key itself (logged once) when no table has it.
    std::string Lang(const std::string& key) const;
    // Step 5: the black image waits 0.3 s and fades out over 0.3 s, both of real time.
    void Reveal();
    // Fades to black and then loads the scene (the time scale set to 1 first).
    void FadeToScene(const std::string& sceneName);
    // Fades to black without loading anything.
    void FadeToBlack();
    // Sends an event to the analytics service and to the engine's own analytics, each when its
    // switch is on.
    static void SendEvent(const std::string& name, const nlohmann::ordered_json& properties, bool toAnalytics,
                          bool toEngine);

private:
    bool started_ = false;
    bool timedOut_ = false;
};
