#pragma once
#include <map>
#include <string>
#include <vector>

#include "frontend/FrontEndScene.h"

class Button;
class Text;
class Toggle;
class ToggleGroup;

// The choice of the language of all texts. It always returns to the splash, which applies the
// stored choice and goes on to the menu.
class LanguageScene : public FrontEndScene {
public:
    Ref<ToggleGroup> Language_Group;
    Ref<Button> btnOK;
    // One toggle per offered language; a toggle's object name is the language's table name.
    std::vector<Ref<Toggle>> ToggleList;
    std::map<std::string, Ref<Toggle>> Dictionary_Toggle;
    // The captions of the right-to-left entries, shaped when the scene starts.
    Ref<Text> ArabFix;
    Ref<Text> FarsiFix;
    Ref<Text> labelTitle;

    void Start() override;
    void Update() override;
    void ButtonClick_OK();
    void DumpState(nlohmann::json& fields) const override;

    static void Build();

private:
    Routine Init();
    bool leaving_ = false;
};
