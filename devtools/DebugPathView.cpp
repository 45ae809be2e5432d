/*
 * Hangs a curve drawer under a level's developer buttons and wraps the registered level builders
 * so that each one adds it. The wrapper builds the level first, because Attach looks up the canvas
 * by name in the finished scene.
 */
#include "devtools/DebugPathView.h"

#include "devtools/DrawPath.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/scene/LineRenderer.h"
#include "level/LevelDeveloperPanel.h"
#include "level/LevelScenes.h"

DrawPath* DebugPathView::Attach() {
    GameObject* canvas = GameObject::Find("CanvasDeveloper");
    LevelDeveloperPanel* panel = canvas ? canvas->GetComponent<LevelDeveloperPanel>() : nullptr;
    GameObject* view = panel ? panel->Buttons.Get() : nullptr;
    if (!view) {
        Log::Warning("debug path: the scene has no developer view; no path drawn");
        return nullptr;
    }
    // The line renderer goes on before DrawPath, whose Start then finds it and keeps this width
    // instead of adding its own.
    GameObject* object = GameObject::Create("DrawPath", &view->transform());
    // The curve is drawn in world units over the map, above its roads.
    auto* line = object->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->startWidth = line->endWidth = 0.05f;
    line->SetSortingLayerName("UI");
    return object->AddComponent<DrawPath>();
}

void DebugPathView::AddToLevelScenes() {
    for (const std::string& key : LevelSceneKeys()) {
        const SceneManager::Builder* level = SceneManager::Find(key);
        if (!level) continue;
        // The builder is captured by value, so the wrapper does not depend on the registered entry
        // it was read from.
        SceneManager::Register(key, [build = *level] {
            build();
            Attach();
        });
    }
}
