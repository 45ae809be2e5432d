/*
 * Delivers notification files to the game's handler and keeps the player's ids in the profile.
 * Update drives it all: it runs queued answers, then offers files given by hand, then at intervals
 * polls the inbox folder. Both sources pass through ReadNotification and Deliver, and what the
 * handler declines is offered again. Nothing is delivered before Start, though files can be given
 * earlier and wait.
 */
#include "services/LocalPushNotifications.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"
#include "services/RandomId.h"

#include <algorithm>

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

LocalPushNotifications::LocalPushNotifications(Options opts) : options(std::move(opts)) {
    if (!options.folder.empty()) {
        if (auto doc = ProfileFiles::ReadJson(options.folder / "player.json", "push player file")) {
            if (doc->is_object()) {
                // An id that fails the hex check is dropped here, so the block below makes and
                // saves a new one.
                if (auto it = doc->find("playerId"); it != doc->end() && it->is_string() && RandomId::IsHex32(it->get<std::string>()))
                    playerId = it->get<std::string>();
                if (auto it = doc->find("externalUserId"); it != doc->end() && it->is_string())
                    externalUserId = it->get<std::string>();
            }
        }
    }
    if (playerId.empty()) {
        playerId = RandomId::Hex32();
        SavePlayer();
    }
}

fs::path LocalPushNotifications::InboxFolder() const {
    return options.folder.empty() ? fs::path() : options.folder / "inbox";
}

void LocalPushNotifications::SavePlayer() {
    if (options.folder.empty()) return;
    ProfileFiles::WriteJson(options.folder / "player.json", json{{"playerId", playerId}, {"externalUserId", externalUserId}});
}

void LocalPushNotifications::Start(const std::string& appId, OpenedHandler handler) {
    if (appId.empty()) Log::Warning("push notifications: started without an application id");
    if (started) Log::Warning("push notifications: started twice; the later handler serves");
    started = true;
    onOpened = std::move(handler);
    // Zero makes the first Update after Start poll at once.
    framesUntilPoll = 0;
    // PlayerId stays empty until this answer runs, although the id itself exists since
    // construction.
    answers.Post([this] { playerIdKnown = true; }, options.answerDelayFrames);
    if (!options.folder.empty()) {
        std::error_code ec;
        fs::create_directories(InboxFolder(), ec);
    }
}

void LocalPushNotifications::PromptForPermission(std::function<void(bool)> onAnswer) {
    bool granted = options.permissionGranted;
    answers.Post([granted, onAnswer = std::move(onAnswer)] {
        if (onAnswer) onAnswer(granted);
    }, options.answerDelayFrames);
}

void LocalPushNotifications::SetExternalUserId(const std::string& id) {
    externalUserId = id;
    SavePlayer();
}

void LocalPushNotifications::OpenNotificationFile(const fs::path& file) { givenFiles.push_back(file); }

std::optional<PushNotification> LocalPushNotifications::ReadNotification(const fs::path& file, const std::string& defaultId) {
    std::string error;
    std::optional<std::string> text = ProfileFiles::ReadBytes(file, &error, MaxNotificationBytes);
    if (!text) {
        Log::Error("push notification \"" + file.string() + "\": " + error);
        return std::nullopt;
    }
    json doc;
    try {
        doc = json::parse(*text);
    } catch (const json::exception& e) {
        Log::Error("push notification \"" + file.string() + "\": not valid JSON (" + e.what() + ")");
        return std::nullopt;
    }
    if (!doc.is_object()) {
        Log::Error("push notification \"" + file.string() + "\": not a JSON object");
        return std::nullopt;
    }
    PushNotification n;
    n.id = defaultId;
    if (auto it = doc.find("id"); it != doc.end()) {
        // An integer id is turned into its text, so 42 becomes "42". An empty string, a fraction
        // or another type leaves defaultId in place.
        if (it->is_string() && !it->get<std::string>().empty()) n.id = it->get<std::string>();
        else if (it->is_number_integer() || it->is_number_unsigned()) n.id = it->dump();
    }
    if (auto it = doc.find("title"); it != doc.end() && it->is_string()) n.title = it->get<std::string>();
    if (auto it = doc.find("body"); it != doc.end() && it->is_string()) n.body = it->get<std::string>();
    if (auto it = doc.find("data"); it != doc.end()) {
        if (it->is_object()) n.data = *it;
        else if (!it->is_null()) Log::Warning("push notification \"" + file.string() + "\": \"data\" is not an object; ignored");
    }
    return n;
}

// Without a handler the answer is false, so the notification is kept. An exception is logged and
// counts as taken, since offering it again could throw at each poll or frame.
bool LocalPushNotifications::Deliver(const PushNotification& n) {
    if (!onOpened) return false;
    try {
        return onOpened(n);
    } catch (const std::exception& e) {
        Log::Error("push notification \"" + n.id + "\": the handler threw: " + e.what());
    } catch (...) {
        Log::Error("push notification \"" + n.id + "\": the handler threw an unknown exception");
    }
    return true;
}

void LocalPushNotifications::MoveOut(const fs::path& file, const char* into) {
    std::error_code ec;
    fs::path folder = options.folder / into;
    fs::create_directories(folder, ec);
    fs::path target = folder / file.filename();
    // A file of that name was moved here before; a random suffix keeps the earlier one from being
    // replaced.
    if (fs::exists(target, ec)) target = folder / (file.stem().string() + "-" + RandomId::Hex32().substr(0, 8) + ".json");
    fs::rename(file, target, ec);
    if (!ec) return;
    // When the move fails, deleting the file still keeps it from being delivered again. If that
    // fails too, its path goes into stuck, which PollInbox skips for as long as this object lives.
    fs::remove(file, ec);
    if (!ec) return;
    Log::Error("push notifications: could not move \"" + file.string() + "\" out of the inbox: " + ec.message());
    stuck.insert(file);
}

// Takes the inbox in two steps, listing first and handling afterwards, because MoveOut changes the
// folder that the listing walks through. Sorting by path gives a steady order, so "a.json" is
// offered before "b.json".
void LocalPushNotifications::PollInbox() {
    std::error_code ec;
    fs::path inbox = InboxFolder();
    if (inbox.empty() || !fs::is_directory(inbox, ec)) return;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(inbox, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".json" && !stuck.count(e.path())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        auto age = fs::file_time_type::clock::now() - fs::last_write_time(file, ec);
        // If the time cannot be read, the file counts as settled and goes straight to the full
        // read. A time in the future gives a negative age and so counts as fresh.
        bool fresh = !ec && age < std::chrono::seconds(2);
        std::optional<PushNotification> n;
        if (fresh) {
            // Possibly still being written: try quietly first, complain only once it has settled.
            std::optional<std::string> text = ProfileFiles::ReadBytes(file, nullptr, MaxNotificationBytes);
            bool reads = false;
            if (text) {
                try {
                    reads = json::parse(*text).is_object();
                } catch (const json::exception&) {
                }
            }
            // Left in place without a log line. Once two seconds have passed since the last write,
            // the same content goes to ReadNotification, which logs the reason, and the file moves
            // to "rejected".
            if (!reads) continue;
        }
        n = ReadNotification(file, file.stem().string());
        if (!n) {
            MoveOut(file, "rejected");
            continue;
        }
        // Held by the game: it stays in the inbox and is offered again at the next poll.
        if (!Deliver(*n)) continue;
        MoveOut(file, "opened");
    }
}

void LocalPushNotifications::Update() {
    answers.Update();
    if (!started) return;
    std::vector<fs::path> given;
    // Each given file is read once, here. One that does not read is logged and dropped, while a
    // read one lives on in heldGiven, so the file itself is no longer needed.
    given.swap(givenFiles);
    for (const fs::path& file : given)
        if (auto n = ReadNotification(file, file.stem().string())) heldGiven.push_back(std::move(*n));
    std::vector<PushNotification> offered;
    // The list is emptied before delivery because declined notifications are pushed back into
    // heldGiven during the loop, which would upset a loop running over it. Their order is kept.
    offered.swap(heldGiven);
    for (PushNotification& n : offered)
        if (!Deliver(n)) heldGiven.push_back(std::move(n));
    // With inboxPollFrames at 30, a poll sets the count to 30 and the 30th Update after it brings
    // it to 0 and polls again.
    if (--framesUntilPoll <= 0) {
        framesUntilPoll = options.inboxPollFrames;
        PollInbox();
    }
}
