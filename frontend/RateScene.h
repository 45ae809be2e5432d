#pragma once
#include <string>

#include "frontend/FrontEndScene.h"

class Text;

// Asks the player for a rating: I like it (the game's store page), it needs improvement (a mail
// to support, then the level map), questions (a mail to support) and no thanks. Every answer but
// the improvement mail returns to the scene stored under "rate_scene".
class RateScene : public FrontEndScene {
public:
    Ref<Text> labelInfo1;
    Ref<Text> LABEL_RATE_BUTTON_IMPROVEMENT, LABEL_RATE_BUTTON_QUESTIONS, LABEL_RATE_BUTTON_NO_THANKS,
        LABEL_RATE_BUTTON_I_LIKE_IT;

    void Start() override;
    void Update() override;
    void InitLang();
    void ButtonClick_I_LIKE_IT();
    void ButtonClick_IMPROVEMENT();
    void ButtonClick_QUESTIONS();
    void ButtonClick_NO_THANKS();
    // Fades into the scene stored under "rate_scene" (the level map when none, or when it names
    // no front-end scene).
    void EndScene();
    void DumpState(nlohmann::json& fields) const override;

    static void Build();

private:
    Routine Init();
    // The "RateScene" event with the answer; false when the scene is already leaving.
    bool Answer(const char* word);
    bool leaving_ = false;
    std::string answer_;
};
