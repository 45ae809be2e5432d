/*
 * Hides the variable parts of a level icon, finds the medal for a difficulty and reports what the
 * icon currently shows. Widgets are reached through references that may be empty, which the two
 * helpers accept, so a partly built icon can still be hidden and dumped.
 */
#include "frontend/MapIconData.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

template <class T>
void Hide(const Ref<T>& ref) {
    if (T* t = ref.Get()) t->gameObject()->SetActive(false);
}

template <class T>
bool Shown(const Ref<T>& ref) {
    // An empty reference counts as not shown, which is why DumpState can read the text right after
    // this check. The object's own active flag decides, not that of its parents.
    const T* t = ref.Get();
    return t && t->gameObject()->activeSelf();
}

}  // namespace

// The title, picture and border stay as they are, and so does sAward.
void MapIconData::DisableItems() {
    for (const Ref<Text>* t : {&txtPointsName, &txtPointsValue, &txtHealthName, &txtHealthValue, &txtTimeName, &txtTimeValue})
        Hide(*t);
    for (const Ref<UiImage>* i : {&imgAwardEasy, &imgAwardMedium, &imgAwardHard, &imgAwardNightmare, &imgBlack, &imgLock})
        Hide(*i);
}

// The match is exact and in lower case, so "Easy" gives null.
UiImage* MapIconData::Award(const std::string& difficulty) const {
    if (difficulty == "easy") return imgAwardEasy.Get();
    if (difficulty == "medium") return imgAwardMedium.Get();
    if (difficulty == "hard") return imgAwardHard.Get();
    if (difficulty == "nightmare") return imgAwardNightmare.Get();
    return nullptr;
}

void MapIconData::DumpState(nlohmann::json& fields) const {
    fields["LevelName"] = LevelName;
    // The lock has no flag of its own: the icon counts as locked while the lock picture is active.
    fields["locked"] = Shown(imgLock);
    if (const Text* t = txtLevelName.Get()) fields["title"] = t->text;
    if (const UiImage* i = imgIcon.Get()) fields["picture"] = i->sprite.name;
    nlohmann::json record = nlohmann::json::object();
    if (Shown(txtPointsValue)) record["points"] = txtPointsValue.Get()->text;
    if (Shown(txtHealthValue)) record["health"] = txtHealthValue.Get()->text;
    if (Shown(txtTimeValue)) record["time"] = txtTimeValue.Get()->text;
    record["selectedShown"] = Shown(imgBlack);
    fields["record"] = record;
    // Hidden medals are left out, so an icon without visible awards gives an empty object.
    nlohmann::json awards = nlohmann::json::object();
    for (const char* d : {"easy", "medium", "hard", "nightmare"})
        if (const UiImage* medal = Award(d); medal && medal->gameObject()->activeSelf())
            awards[d] = medal->sprite.name;
    fields["awards"] = awards;
    fields["sAward"] = sAward;
}
