#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

// A notification the player opened.
struct PushNotification {
    std::string id;
    std::string title;
    std::string body;
    nlohmann::ordered_json data;      // additional data, key -> value of any kind; null when there is none
};

// The push-notification client: opened notifications, the permission prompt, the subscription's
// player id and the external user id.
class IPushNotifications {
public:
    virtual ~IPushNotifications() = default;
    // What the game answers an opened notification: true once it has taken it, false while it
    // cannot yet (the notification is then held and offered again in a later Update).
    using OpenedHandler = std::function<bool(const PushNotification&)>;
    // Starts the client; onOpened runs inside Update for each notification the player opens,
    // until the game takes it.
    virtual void Start(const std::string& appId, OpenedHandler onOpened) = 0;
    // Asks the player to allow notifications; the answer comes in a later Update.
    virtual void PromptForPermission(std::function<void(bool)> onAnswer) = 0;
    // The subscription's player id; empty until the client has it.
    virtual std::string PlayerId() const = 0;
    virtual void SetExternalUserId(const std::string& id) = 0;
    // Delivers the notification in this file as opened, once the client has started and the game
    // can take it.
    virtual void OpenNotificationFile(const std::filesystem::path& file) = 0;
    virtual void Update() = 0;
};
