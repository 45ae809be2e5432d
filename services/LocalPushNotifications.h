#pragma once
#include "services/AnswerQueue.h"
#include "services/IPushNotifications.h"

#include <optional>
#include <set>
#include <vector>

// The push client over the profile's "push" folder. A notification is a JSON file
// {"id": ..., "title": ..., "body": ..., "data": {...}}; one that appears in "push/inbox" is
// delivered as opened (at most once, checked every few frames after Start) and moved to
// "push/opened" once the game has taken it (until then it stays in the inbox and is offered
// again), or to "push/rejected" when it does not read. Without an "id" the file's name
// (without ".json") is the id. Write a notification elsewhere and move it into the inbox: a
// file that does not read yet and changed in the last two seconds is tried again later.
// A file given with OpenNotificationFile is delivered the same way, offered every frame until
// taken, and left where it is.
// The subscription's player id is made once per profile and kept in "push/player.json".
class LocalPushNotifications : public IPushNotifications {
public:
    struct Options {
        std::filesystem::path folder;        // the profile's push folder; empty: no inbox, nothing kept
        bool permissionGranted = true;
        int inboxPollFrames = 30;
        int answerDelayFrames = 1;
    };

    // Larger notification files are refused.
    static constexpr std::uintmax_t MaxNotificationBytes = 64u << 10;

    explicit LocalPushNotifications(Options options);

    void Start(const std::string& appId, OpenedHandler onOpened) override;
    void PromptForPermission(std::function<void(bool)> onAnswer) override;
    std::string PlayerId() const override { return playerIdKnown ? playerId : std::string(); }
    void SetExternalUserId(const std::string& id) override;
    void OpenNotificationFile(const std::filesystem::path& file) override;
    void Update() override;

    std::filesystem::path InboxFolder() const;
    const std::string& ExternalUserId() const { return externalUserId; }

    // Reads a notification file; defaultId serves when the file names no id. Logs why it fails.
    static std::optional<PushNotification> ReadNotification(const std::filesystem::path& file, const std::string& defaultId);

private:
    void PollInbox();
    // True when the game took the notification (or threw on it: it is not offered again).
    bool Deliver(const PushNotification& n);
    void SavePlayer();
    void MoveOut(const std::filesystem::path& file, const char* into);

    Options options;
    bool started = false;
    OpenedHandler onOpened;
    std::string playerId;
    bool playerIdKnown = false;
    std::string externalUserId;
    int framesUntilPoll = 0;
    std::vector<std::filesystem::path> givenFiles;   // waiting for Start
    std::vector<PushNotification> heldGiven;         // read from given files, not taken yet
    std::set<std::filesystem::path> stuck;           // delivered, yet could not be moved out of the inbox
    AnswerQueue answers{"push notifications"};
};
