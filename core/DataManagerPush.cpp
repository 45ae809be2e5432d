#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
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
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// A value's text as it was sent: a text's own characters, a number's or a flag's JSON form;
// none for an empty value, a list or an object. The amount it reads as is what is signed.
std::optional<std::string> ValueText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    return std::nullopt;
}

// The notification's expiry: whole seconds since 1970 UTC, written as a number or as a text of
// digits; none when it is missing or reads otherwise.
std::optional<std::int64_t> ExpiryOf(const nlohmann::ordered_json& data) {
    auto field = data.find("expires");
    if (field == data.end()) return std::nullopt;
    if (field->is_number_unsigned()) {
        std::uint64_t value = field->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (field->is_number_integer()) return field->get<std::int64_t>();
    if (!field->is_string()) return std::nullopt;
    const std::string& text = field->get_ref<const std::string&>();
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::int64_t NowUnixSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(Services::Current().Device().Now().time_since_epoch()).count();
}

enum class Signature { Valid, Missing, NoExpiry, Wrong, Expired };

Signature CheckSignature(const nlohmann::ordered_json& data, const std::string& signingKey, const std::string& id,
                         const std::string& commandKey, int amount) {
    auto field = data.find(PushCommandSignature::FieldOf(commandKey));
    if (field == data.end()) return Signature::Missing;
    std::optional<std::int64_t> expires = ExpiryOf(data);
    if (!expires) return Signature::NoExpiry;
    if (!field->is_string() ||
        !PushCommandSignature::Verify(signingKey, id, commandKey, amount, *expires, field->get<std::string>()))
        return Signature::Wrong;
    return NowUnixSeconds() < *expires ? Signature::Valid : Signature::Expired;
}

const char* Refusal(Signature signature) {
    switch (signature) {
        case Signature::Missing: return "is not signed";
        case Signature::NoExpiry: return "has no readable \"expires\"";
        case Signature::Wrong: return "has a wrong signature";
        case Signature::Expired: return "has expired";
        case Signature::Valid: break;
    }
    return "is valid";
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
    if (config.le_PurchasingCoins) analytics.LogEvent("PurchasingCoins", properties);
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
        store.SetInt(handled, 1);
        store.Save();

        const nlohmann::ordered_json& data = result.data;
        if (!data.is_object() || !data.contains("notification_type")) return true;
        const nlohmann::ordered_json& type = data["notification_type"];
        if (type.is_string() && type.get<std::string>() == "support") OpenSupportUI = true;

        const std::string& addKey = PUSH_FOR_ADD_COINS();
        const std::string& subKey = PUSH_FOR_SUB_COINS();
        for (const auto& [key, value] : data.items()) {
            if (key.empty()) continue;
            const bool grant = key == addKey;
            if (!grant && key != subKey) continue;
            std::optional<std::string> text = ValueText(value);
            if (!text) continue;
            int amount = 0;
            if (!TryParseIntInvariant(*text, amount, NumberStyles::Integer) || amount < 1 ||
                (grant && amount > MAX_PUSH_COINS))
                continue;
            // Anyone can send a notification: only the game's own sender can sign a coin command,
            // and only for this notification's id until its expiry.
            const std::string& signingKey = Services::Current().Config().push.signingKey;
            if (signingKey.empty()) {
                if (!dm->pushSigningKeyMissingLogged)
                    Log::Error(std::string("push notifications: no signing key is given (services file \"pushSigningKey\" "
                                           "or ") + ServicesConfig::SigningKeyVariable + "); no coin command is honoured");
                dm->pushSigningKeyMissingLogged = true;
                continue;
            }
            Signature signature = CheckSignature(data, signingKey, result.id, key, amount);
            if (signature != Signature::Valid) {
                Log::Warning(where + ": coin command \"" + key + "\" " + Refusal(signature) + "; ignored");
                continue;
            }
            if (grant) {
                if (dm->GetCoins() > INT_MAX - amount) {
                    Log::Warning(where + ": a grant of " + std::to_string(amount) + " coins would overflow the balance; ignored");
                    continue;
                }
                dm->AddCoinsAndSaveUserData(amount);
                ReportCoins(*dm, amount, true);
            } else {
                int taken = dm->SubCoinsAndSaveUserData(amount);
                if (taken > 0) ReportCoins(*dm, taken, false);
            }
        }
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
    SaveUserData(false);
    StartRoutine(SaveUserDataWaitConnected(true));
}

int DataManager::SubCoinsAndSaveUserData(int coins_value) {
    int taken = std::clamp(GetCoins(), 0, std::max(coins_value, 0));
    if (taken == 0) return 0;
    AddCoins(-taken);
    ModifyUserData = true;
    SaveUserData(false);
    StartRoutine(SaveUserDataWaitConnected(true));
    return taken;
}

Routine DataManager::SaveUserDataWaitConnected(bool isCloud) {
    while (true) {
        if (isConnected()) {
            ModifyUserData = true;
            SaveUserData(isCloud);
            co_return;
        }
        co_await Wait::RealSeconds(0.5);
    }
}
