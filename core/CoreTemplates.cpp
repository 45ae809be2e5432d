#include "core/CoreTemplates.h"

#include "core/DataManager.h"
#include "core/RemoteConfigApp.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"

void RegisterCoreTemplates() {
    Templates::Register("DataManager", [](GameObject& root) {
        root.SetTag("DataManager");
        root.AddComponent<DataManager>();
    });
    // Made by the data manager when it is created; it keeps itself across scene loads.
    Templates::Register(DataManager::REMOTE_CONFIG_TEMPLATE, [](GameObject& root) {
        root.SetTag(DataManager::REMOTE_CONFIG_TEMPLATE);
        root.AddComponent<RemoteConfigApp>();
    });
}
