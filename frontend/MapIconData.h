#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class Text;
class UiImage;

// One level's icon on the level map: its picture, lock, record texts and one medal per difficulty.
class MapIconData : public Component {
public:
    std::string LevelName;
    Ref<UiImage> imgIcon, imgBorder, imgLock, imgBlack;
    Ref<Text> txtLevelName, txtPointsName, txtPointsValue, txtHealthName, txtHealthValue, txtTimeName, txtTimeValue;
    Ref<UiImage> imgAwardEasy, imgAwardMedium, imgAwardHard, imgAwardNightmare;
    // The last award text read for this icon; never cleared.
    std::string sAward;

    // Hides the record captions and values, the four medals, the dark backing and the lock.
    void DisableItems();
    // The medal of a difficulty; null for a name that is no difficulty.
    UiImage* Award(const std::string& difficulty) const;

    void DumpState(nlohmann::json& fields) const override;
};
