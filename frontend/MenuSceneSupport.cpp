/*
 * Connects the menu to the help desk: it starts the client, describes the player and the device to
 * it, and opens its panel. A click collects the identity and hidden fields first, then turns the
 * screen to portrait and mutes the music, and leaves a handler that undoes this when the panel
 * closes. Two routines poll the desk's status, one to log the outcome of the start and one to open
 * the panel once the desk is ready. Most steps return early when no Services object is current.
 */
#include <string>
#include <vector>

#include "core/AspectRatio.h"
#include "core/DataManager.h"
#include "core/EngineDefine.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frontend/MenuScene.h"
#include "services/Services.h"

namespace {

const char* StatusName(HelpDeskStatus status) {
    switch (status) {
        case HelpDeskStatus::NotInitialized: return "not initialised";
        case HelpDeskStatus::InProgress: return "in progress";
        case HelpDeskStatus::Initialized: return "initialised";
        case HelpDeskStatus::Failed: return "failed";
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case. This
    // line serves values outside the enumeration.
    return "?";
}

// A number as plain decimal text, without a fraction when it has none.
std::string Plain(float value) {
    return ToStringInvariant(value);
}

}  // namespace

void MenuScene::ButtonClick_SUPPORT() {
    if (!Services::HasCurrent()) return;
    Services& services = Services::Current();
    // The orientation has to be stored before the switch to portrait below, since the close
    // handler reads it back from this static field.
    DataManager::ScreenCurrentOrientation = services.Device().Orientation();
    // The event goes out before the readiness check, so clicks are counted even when the panel
    // cannot open yet.
    SendEvent("Btn_Support", nlohmann::ordered_json::object(), RemoteConfigApp::AnalitycsConfig.le_Btn_Support,
              RemoteConfigApp::AnalitycsConfig.le_engine_Btn_Support);
    IHelpDesk& desk = services.HelpDesk();
    // Leaving here changes neither rotation nor music, so there is nothing to restore.
    if (desk.Status() != HelpDeskStatus::Initialized) return;
    InitMyCustomField();
    services.Device().SetOrientation(ScreenOrientation::Portrait);
    services.Device().SetAutoRotation({true, true, true, true});
    DataManager* dm = dataManager.Get();
    if (dm) dm->SetMusicVolume(0);
    // When the panel closes, landscape rotation, the orientation held before and the music come back.
    Ref<DataManager> owner(dm);
    // The handler is set before the panel opens, so a close cannot come before it. It captures a
    // Ref and checks Services again because it runs at some later time. The volume comes from
    // UserData, not from a value saved at the click.
    desk.SetPanelClosedHandler([owner] {
        DataManager::SetDefaultOrientation();
        if (DataManager* d = owner.Get()) d->SetMusicVolume(d->UserData.MusicVolume);
        if (Services::HasCurrent()) Services::Current().Device().SetOrientation(DataManager::ScreenCurrentOrientation);
    });
    desk.OpenSupportPanel();
}

std::vector<std::pair<std::int64_t, std::string>> MenuScene::SupportFields() const {
    std::vector<std::pair<std::int64_t, std::string>> fields;
    if (!Services::HasCurrent()) return fields;
    Services& services = Services::Current();
    const DeviceFacts& facts = services.Device().Facts();
    const DataManager* dm = dataManager.Get();
    SettingsStore& store = SettingsStore::Current();
    // The number counts from 1 to 17 and picks the id at number - 1. Because the id depends on the
    // number and not on the position in the list, leaving out field 4 does not shift the others:
    // field 5 uses index 4 either way.
    auto add = [&](int number, std::string value) { fields.emplace_back(SUPPORT_FIELD_IDS[number - 1], std::move(value)); };
    add(1, DataManager::AnalyticsID);
    add(2, DataManager::PushPlayerID);
    add(3, services.Device().DeviceId());
    if (dm && dm->isConnected()) add(4, services.GamesService().PlayerName());
    Vec2 aspect = AspectRatio::GetAspectRatio(facts.screenWidth, facts.screenHeight);
    add(5, Plain(aspect.x) + ":" + Plain(aspect.y));
    // Without a DataManager the field is still sent, with the value 0.
    add(6, std::to_string(dm ? dm->GetCoins() : 0));
    add(7, std::to_string(store.GetInt(EngineDefine::TOTAL_PLAYING_TIME_MIN, 0)));
    add(8, std::to_string(store.GetInt(EngineDefine::TOTAL_WINS, 0)));
    add(9, std::to_string(store.GetInt(EngineDefine::TOTAL_LOSSES, 0)));
    add(10, facts.operatingSystem);
    add(11, facts.deviceModel);
    add(12, facts.graphicsDeviceName + " " + facts.graphicsDeviceVersion);
    add(13, facts.productName);
    add(14, facts.applicationVersion);
    add(15, facts.engineVersion);
    add(16, std::to_string(facts.graphicsMemoryMB));
    add(17, std::to_string(facts.systemMemoryMB));
    return fields;
}

void MenuScene::InitMyCustomField() {
    if (!Services::HasCurrent()) return;
    Services& services = Services::Current();
    IHelpDesk& desk = services.HelpDesk();
    const std::string deviceId = services.Device().DeviceId();
    // The mail part is built from the device id in both branches, so it stays the same when the
    // player connects to the games service and only the name changes.
    const std::string mail = deviceId + "@" + SUPPORT_MAIL_DOMAIN;
    const DataManager* dm = dataManager.Get();
    if (dm && dm->isConnected()) {
        const std::string player = services.GamesService().PlayerName();
        // The identity is set only when the name differs, so repeated clicks by the same player
        // leave it alone.
        if (desk.CurrentUserName() != player) desk.SetAnonymousIdentity(mail, player);
    } else if (desk.CurrentUserName() != deviceId) {
        desk.SetAnonymousIdentity(mail, deviceId);
    }
    std::vector<SupportField> hidden;
    for (auto& [id, value] : SupportFields()) hidden.push_back({id, value});
    desk.SetHiddenFields(std::move(hidden));
}

// Tries every 0.3 seconds until the desk is initialised, then acts as one click on the support
// button and ends. Missing services or any other status just lead to another wait.
Routine MenuScene::OpenSupportUI() {
    while (true) {
        if (Services::HasCurrent() && Services::Current().HelpDesk().Status() == HelpDeskStatus::Initialized) {
            ButtonClick_SUPPORT();
            co_return;
        }
        co_await Wait::RealSeconds(0.3);
    }
}

Routine MenuScene::CheckInitSupport() {
    if (!Services::HasCurrent()) co_return;
    IHelpDesk& desk = Services::Current().HelpDesk();
    // The menu carries the help desk: its client starts with the first menu of a run.
    if (desk.Status() == HelpDeskStatus::NotInitialized) desk.Start();
    while (true) {
        // Anything but Failed ends the routine, including a start still in progress. Waiting for
        // the desk to be ready is the job of OpenSupportUI.
        HelpDeskStatus status = desk.Status();
        if (status != HelpDeskStatus::Failed) {
            Log::Info(std::string("help desk: ") + StatusName(status));
            co_return;
        }
        co_await Wait::Seconds(0.2f);
    }
}
