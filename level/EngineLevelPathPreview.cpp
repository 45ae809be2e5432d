// The level engine's road preview: the markers along every lane before the first wave and the
// arrows toward the roads of the coming wave.
#include <cmath>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "level/DataLevel.h"
#include "level/DrawCursorPath.h"
#include "level/EngineLevel.h"
#include "level/PathLevel.h"

// Sets marker objects along the lanes of the level's roads, keeps them in three lists by road
// type, and shows, hides or destroys them through those lists. The routine places the markers
// first. It then hides them at once when the first wave is already past, or else looks again at
// each fixed step until the game is at work and isFirstWave has turned false. Later shows and
// hides switch the same objects on and off and create nothing. DrawCursor stands apart from the
// lists: it makes one arrow and hands it the road.
Routine EngineLevel::InitDrawPathUnitEnemy() {
    if (DataLevel* data = Managers::dataLevel.Get())
        for (const auto& entry : data->DictionaryPathLevel)
            if (const PathLevel* road = entry.second.Get()) PlacePathMarkers(*road);

    if (!isFirstWave) {
        ShowPathUnitEnemy(false);
        co_return;
    }
    while (true) {
        co_await Wait::FixedStep();
        if (Managers::isGameWork_cached && !isFirstWave) {
            ShowPathUnitEnemy(false);
            co_return;
        }
    }
}

void EngineLevel::PlacePathMarkers(const PathLevel& road) {
    std::vector<Ref<GameObject>>* list = &PathListGround;
    const std::string* markerTemplate = &SpritePathGroundTemplate;
    float gap = PathMarkerGap;
    if (road.PathType == PATH_TYPE::AIR) {
        list = &PathListAir;
        markerTemplate = &SpritePathAirTemplate;
    } else if (road.PathType == PATH_TYPE::SEA) {
        list = &PathListSea;
        markerTemplate = &SpritePathSeaTemplate;
        gap = PathMarkerGapSea;
    }
    // A road without measured lengths gets no markers, and the read of DistanceLength[0] below
    // relies on this return.
    if (road.DistanceLength.empty()) return;
    // Every lane gets as many samples as the first lane's length gives, spread over its own curve.
    const int count = static_cast<int>(std::floor(road.DistanceLength[0] / PathMarkerSpacing));
    for (int lane = 0; lane < static_cast<int>(road.points2D.size()); ++lane) {
        Vec2 prev = road.GetPoint(0, lane);
        for (int k = 0; k < count; ++k) {
            // k / count stays below 1, so the lane's very end is not sampled: a count of 4 gives
            // 0, 0.25, 0.5 and 0.75. A first lane shorter than one spacing gives a count of 0, and
            // the road stays bare.
            Vec2 p = road.GetPoint(static_cast<float>(k) / static_cast<float>(count), lane);
            if (!isFoundCollisionPath(*list, p, gap)) {
                // The first sample of a lane has no direction yet: it points down the screen.
                Vec2 v = (p - prev).Normalized();
                // Radians become degrees, less a quarter turn: a step straight up gives 90 - 90 =
                // 0, a step to the left 180 - 90 = 90.
                float angle = std::atan2(v.y, v.x) * 57.29578f - 90;
                if (GameObject* marker = Templates::Instantiate(*markerTemplate, p, angle)) list->push_back(marker);
            }
            // Moves on even when the marker was left out, so the next angle follows the last step
            // of the lane and not the way from the last marker placed.
            prev = p;
        }
    }
}

void EngineLevel::ShowPathUnitEnemy(bool isShow) {
    for (auto* list : {&PathListGround, &PathListAir, &PathListSea})
        for (const Ref<GameObject>& ref : *list)
            if (GameObject* marker = ref.Get()) marker->SetActive(isShow);
}

void EngineLevel::ClearPathUnitEnemy() {
    for (auto* list : {&PathListGround, &PathListAir, &PathListSea}) {
        if (list->empty()) continue;
        for (const Ref<GameObject>& ref : *list)
            if (GameObject* marker = ref.Get()) GameObject::Destroy(marker);
        list->clear();
    }
}

// The list holds the markers of all roads of one type, so two ground roads that meet do not pile
// up markers, while an air road may cross them freely. A marker exactly deltaPos away does not
// count as a hit.
bool EngineLevel::isFoundCollisionPath(const std::vector<Ref<GameObject>>& vl, Vec2 targetPoint, float deltaPos) {
    for (const Ref<GameObject>& ref : vl)
        if (const GameObject* marker = ref.Get())
            if (Vec2::Distance(marker->transform().position(), targetPoint) < deltaPos) return true;
    return false;
}

void EngineLevel::DrawCursor(PathLevel* road) {
    GameObject* parent = TransformCursorPathParent.Get();
    GameObject* arrow = Templates::Instantiate(DrawCursorPathTemplate, {}, 0, parent ? &parent->transform() : nullptr);
    if (!arrow) return;
    if (auto* cursor = arrow->GetComponent<DrawCursorPath>()) cursor->Init(road);
    else Log::Error("template \"" + DrawCursorPathTemplate + "\" has no road-start arrow; it is removed");
}
