#pragma once
#include <string>

#include "frontend/FrontEndScene.h"

class RectTransform;
class ScrollRect;
class Scrollbar;
class Text;
class Toggle;
class ToggleGroup;

// Asks the player for a birth year and a gender, stores both in the settings store and reports
// them as user properties, then goes to the splash. No scene of the game leads here.
class RequestScene : public FrontEndScene {
public:
    Ref<Text> LabelDesc, LabelGenderDesc, LabelMale, LabelFemale, LabelUnknown, LabelInfo;
    Ref<Toggle> Gender_Female, Gender_Male, Gender_Unknown;
    Ref<ToggleGroup> Gender_Group;
    std::string BirthYearButtonTemplate = "BirthYearButton";
    Ref<RectTransform> ContentBirthYearButtons;
    Ref<ScrollRect> ScrollBirthYearButtons;
    Ref<Scrollbar> ScrollbarBirthYearButtons;

    // The genders, in the engine analytics' order, stored and reported by name.
    enum class Gender { Male = 0, Female = 1, Unknown = 2 };
    static const char* GenderName(Gender gender);
    // The first year of the list; the list ends four years before the current one.
    static constexpr int FIRST_YEAR = 1900;

    void Start() override;
    void InitLang();
    void ButtonClick_OK();
    void DumpState(nlohmann::json& fields) const override;

    static void Build();
    static void RegisterTemplates();

private:
    Routine Init();
    int years_ = 0;
    bool leaving_ = false;
};
