/*
 * Carries out what an opened push notification asks for: raising the support screen flag, or
 * granting and taking coins. HandleNotificationOpened is the entry point; it checks the id, waits
 * for the data manager to have started, marks the id as handled and then walks the notification's
 * data. A coin command must pass a range check and a signature check before it reaches
 * AddCoinsAndSaveUserData or SubCoinsAndSaveUserData. Those two save on the device first and leave
 * the cloud copy to SaveUserDataWaitConnected, while ReportCoins tells analytics what really
 * changed.
 */
#include <algorithm>
#include <climits>
#include <exception>
#include <optional>

#include "core/DataManager.h"
#include "core/IShopManager.h"
#include "core/Managers.h"
#include "core/PushCommandSettings.h"
#include "core/PushCommandSignature.h"
#include "core/RemoteConfigApp.h"
#include "engine/Culture.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "services/Services.h"

namespace {

constexpr std::size_t MaxNotificationIdLength = 64;

// The id becomes part of a settings key: letters, digits, '-' and '_' only.
bool IsValidId(const std::string& id) {
    if (id.empty() || id.size() > MaxNotificationIdLength) return false;
    // The ranges are spelled out in ASCII, so the answer does not depend on the locale and bytes
    // of accented letters are refused.
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// A value's text as it was sent: a text's own characters, a number's or a flag's JSON form;
// none for an empty value, a list or an object.
std::optional<std::string> ValueText(const nlohmann::ordered_json& value) {
    // A command sent as the text "50" and one sent as the number 50 both give the characters 50,
    // so the amount parse and the signature check see the same input. A flag gives true or false,
    // which then fails as an amount.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    return std::nullopt;
}

// Missing and Wrong both stop the command; they are kept apart for the wording of the log.
enum class Signature { Valid, Missing, Wrong };

// The signature sits in a sibling field whose name is derived from the command key, and it covers
// the key together with the value's text. A field that is there but holds no text counts as Wrong,
// not Missing.
Signature CheckSignature(const nlohmann::ordered_json& data, const std::string& commandKey, const std::string& valueText) {
    auto field = data.find(PushCommandSignature::FieldOf(commandKey));
    if (field == data.end()) return Signature::Missing;
    if (!field->is_string()) return Signature::Wrong;
    return PushCommandSignature::Verify(PushCommandSettings::Build().signingKey, commandKey, valueText,
                                        field->get<std::string>())
               ? Signature::Valid
               : Signature::Wrong;
}

// The analytics report of one coin command, after the balance has changed.
void ReportCoins(DataManager& dm, int amount, bool granted) {
    const int balance = dm.GetCoins();
    const RemoteConfigApp::RemoteAnalitycsEventConfig& config = RemoteConfigApp::AnalitycsConfig;
    Services& services = Services::Current();
    AnalyticsProperties properties = AnalyticsProperties::object();
    properties["Acquisition type"] = "PushNotification";
    properties[EngineDefine::TOTAL_COINS] = balance;
    properties[granted ? "Coins purchased" : "Coins removed"] = amount;
    properties["remote_config_version"] = config.remote_config_version;
    properties["Version"] = services.Device().Facts().applicationVersion;
    IAnalytics& analytics = services.Analytics();
    // Each report has its own remote switch, so turning one off leaves the others running.
    if (config.le_PurchasingCoins) analytics.LogEvent("PurchasingCoins", properties);
    // Removals are added as negative numbers: a grant of 50 followed by a removal of 20 adds 50
    // and then -20.
    if (config.up_TOTAL_PUSH_COINS) analytics.AddToUserProperty(EngineDefine::TOTAL_PUSH_COINS, granted ? amount : -amount);
    if (config.up_TOTAL_COINS) analytics.SetUserProperty(EngineDefine::TOTAL_COINS, balance);
    if (config.le_engine_PurchasingCoins) services.EngineAnalytics().LogEvent("PurchasingCoins", properties);
}

}  // namespace

const std::string& DataManager::PUSH_FOR_ADD_COINS() {
    return PushCommandSettings::Build().addCoinsKey;
}

const std::string& DataManager::PUSH_FOR_SUB_COINS() {
    return PushCommandSettings::Build().subCoinsKey;
}

// False means "not yet" and is returned in one case, when the data manager has not started. A
// refused id, a repeat, an ignored command and an error all return true, because trying them again
// would change nothing.
bool DataManager::HandleNotificationOpened(const PushNotification& result) {
    try {
        if (!IsValidId(result.id)) {
            Log::Warning("push notification whose id is not 1 to 64 letters, digits, '-' or '_'; ignored");
            return true;
        }
        const std::string where = "push notification \"" + result.id + "\"";
        DataManager* dm = dataManager;
        // Opened at launch, it comes before the player's data is read: held until it is.
        if (!dm || dm->status() != ManagerStatus::Started) {
            Log::Info(where + " opened before the data manager started; held until it has");
            return false;
        }
        SettingsStore& store = SettingsStore::Current();
        const std::string handled = "nID" + result.id;
        if (store.HasKey(handled)) return true;
        // Marked before any effect, so a second opening of the same id stops at the check above
        // even if the work below throws. It must stay after the start check, or a held
        // notification would count as handled when it comes again.
        store.SetInt(handled, 1);
        store.Save();

        const nlohmann::ordered_json& data = result.data;
        // Coin commands need this field to be present too, though its value matters only for
        // "support".
        if (!data.is_object() || !data.contains("notification_type")) return true;
        const nlohmann::ordered_json& type = data["notification_type"];
        if (type.is_string() && type.get<std::string>() == "support") OpenSupportUI = true;

        const std::string& addKey = PUSH_FOR_ADD_COINS();
        const std::string& subKey = PUSH_FOR_SUB_COINS();
        for (const auto& [key, value] : data.items()) {
            // A build whose command key is empty must not match a field with an empty name.
            if (key.empty()) continue;
            const bool grant = key == addKey;
            if (!grant && key != subKey) continue;
            std::optional<std::string> text = ValueText(value);
            if (!text) continue;
            int amount = 0;
            // Zero and negative amounts are skipped for both commands. Only a grant has an upper
            // limit here, since a removal is later cut to the balance.
            if (!TryParseIntInvariant(*text, amount, NumberStyles::Integer) || amount < 1 ||
                (grant && amount > MAX_PUSH_COINS))
                continue;
            // Anyone can send a notification: only the game's own sender can sign a coin command.
            Signature signature = CheckSignature(data, key, *text);
            if (signature != Signature::Valid) {
                Log::Warning(where + ": coin command \"" + key + "\" " +
                             (signature == Signature::Missing ? "is not signed" : "has a wrong signature") + "; ignored");
                continue;
            }
            if (grant) {
                // Written as a subtraction because the sum itself could overflow. With a balance
                // of 2147483600 and a grant of 100 the limit is 2147483547, so the grant is
                // refused.
                if (dm->GetCoins() > INT_MAX - amount) {
                    Log::Warning(where + ": a grant of " + std::to_string(amount) + " coins would overflow the balance; ignored");
                    continue;
                }
                dm->AddCoinsAndSaveUserData(amount);
                ReportCoins(*dm, amount, true);
            } else {
                int taken = dm->SubCoinsAndSaveUserData(amount);
                // Reports what was taken, not what was asked: a removal of 100 from a balance of
                // 30 reports 30, and one from an empty balance reports nothing.
                if (taken > 0) ReportCoins(*dm, taken, false);
            }
        }
        // Runs once after all commands, and also when none of them was carried out.
        if (IShopManager* shop = Managers::engineShop.Get()) shop->UpdateUI_Coins();
    } catch (const std::exception& error) {
        // What was done stays done; the push client never hears of it.
        Log::Warning(std::string("push notification not handled to its end: ") + error.what());
    } catch (...) {
        Log::Warning("push notification not handled to its end");
    }
    return true;
}

void DataManager::HandleNotificationReceived(const PushNotification& notification) {
    (void)notification;
}

void DataManager::PushPromptResponse(bool accepted) {
    Log::Info(std::string("PushPromptResponse: ") + (accepted ? "True" : "False"));
}

void DataManager::AddCoinsAndSaveUserData(int coins_value) {
    AddCoins(coins_value);
    // Kept on this device at once; the cloud copy follows once the player is connected.
    ModifyUserData = true;
    // SaveUserData does nothing unless ModifyUserData is set, so the mark has to come before this
    // call.
    SaveUserData(false);
    StartRoutine(SaveUserDataWaitConnected(true));
}

int DataManager::SubCoinsAndSaveUserData(int coins_value) {
    // Raising the upper bound to at least 0 keeps it from falling below the lower one, which
    // std::clamp requires. Asking 100 of 30 coins takes 30; a negative request or a negative
    // balance takes 0.
    int taken = std::clamp(GetCoins(), 0, std::max(coins_value, 0));
    if (taken == 0) return 0;
    AddCoins(-taken);
    ModifyUserData = true;
    SaveUserData(false);
    StartRoutine(SaveUserDataWaitConnected(true));
    return taken;
}

// Asks every half second, without a limit on the rounds, until the player is connected. It saves
// the record as it is at that moment, so coins changed during the wait are included.
Routine DataManager::SaveUserDataWaitConnected(bool isCloud) {
    while (true) {
        if (isConnected()) {
            // The save on the device has cleared the mark; without setting it again SaveUserData
            // would return before the cloud copy.
            ModifyUserData = true;
            SaveUserData(isCloud);
            co_return;
        }
        co_await Wait::RealSeconds(0.5);
    }
}
