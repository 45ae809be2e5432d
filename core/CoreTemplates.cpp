#include "core/CoreTemplates.h"

#include "core/DataManager.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"

void RegisterCoreTemplates() {
    Templates::Register("DataManager", [](GameObject& root) {
        root.SetTag("DataManager");
        root.AddComponent<DataManager>();
    });
}
