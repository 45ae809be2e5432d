/*
 * Brings a level scene up in three stages. Awake finds or creates the data manager and binds the
 * tagged managers into the static registry; StartupManagers waits for the data manager, then
 * starts the bound ones; last, it polls them until all report Started. Binding comes first because
 * a manager's start may read the registry, as the shop's does for levelState.
 */
#include "core/Managers.h"

#include <iterator>

#include "core/DataManager.h"
#include "core/IGameManager.h"
#include "core/ILevelState.h"
#include "core/RegistryEntry.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"

namespace {

// Binds the registry entry of the object with this tag; null when there is none.
Component* BindTag(const char* tag) {
    GameObject* go = GameObject::FindWithTag(tag);
    if (!go) return nullptr;
    // Only the first RegistryEntry on the object is bound.
    for (auto& c : go->components())
        if (auto* entry = dynamic_cast<RegistryEntry*>(c.get())) {
            entry->BindToRegistry();
            return c.get();
        }
    return nullptr;
}

}  // namespace

bool Managers::isGameWork() {
    const ILevelState* level = levelState.Get();
    isGameWork_cached = level && level->IsGameWork();
    return isGameWork_cached;
}

void Managers::Awake() {
    GameObject* dm = GameObject::FindWithTag("DataManager");
    if (!dm) {
        dm = Templates::Instantiate(DataManagerTemplate, {0, 0}, 0);
        isCreateDataManager = true;
    }
    if (dm)
        if (auto* manager = dm->GetComponent<DataManager>()) dataManager = manager;

    BindTag("DataLevel");
    // DataLevel, bound above, has no slot in this sequence, so StartupManagers neither starts it
    // nor waits for it.
    for (int i = 0; i < 5; ++i)
        if (Component* c = BindTag(kManagerTags[i])) startOrder[i] = c;

    _startSequence.assign(std::begin(startOrder), std::end(startOrder));
    StartRoutine(StartupManagers());
}

Routine Managers::StartupManagers() {
    while (DataManager::DeviceUniqueIdentifier() == nullptr) co_await Wait::Frame();
    while (!dataManager || dataManager->status() != ManagerStatus::Started) co_await Wait::Frame();
    // A data manager created here has had no level chosen through it, so the active scene supplies
    // the name before any manager starts.
    if (isCreateDataManager) dataManager->UserData.CurrentLevelName = SceneManager::ActiveSceneName();

    // Every manager's Startup in one frame, in order.
    for (auto& ref : _startSequence)
        if (auto* m = dynamic_cast<IGameManager*>(ref.Get())) m->Startup();

    // A manager the scene does not have is not waited for.
    while (true) {
        // Recounted each frame: without a shop, four present and four started end the wait; with
        // no manager at all, 0 equals 0 and it ends at once.
        int present = 0, count = 0;
        for (auto& ref : _startSequence)
            if (auto* m = dynamic_cast<IGameManager*>(ref.Get())) {
                ++present;
                if (m->status() == ManagerStatus::Started) ++count;
            }
        if (count == present) break;
        co_await Wait::Frame();
    }
    co_await Wait::Frame();
    startupComplete_ = true;
}
