/*
 * Keeps support requests as JSON files in the profile folder. Start settles its result through the
 * answer queue, and a panel opens only once that result is Initialized. A panel's end, whether
 * from the presenter or the configured message, reaches Close through the same queue, so progress
 * depends on Update being called.
 */
#include "services/LocalHelpDesk.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"
#include "services/TimeStamp.h"

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

LocalHelpDesk::LocalHelpDesk(Options opts) : options(std::move(opts)) {
    if (options.folder.empty()) return;
    if (auto doc = ProfileFiles::ReadJson(options.folder / "identity.json", "help-desk identity")) {
        if (doc->is_object()) {
            if (auto it = doc->find("email"); it != doc->end() && it->is_string()) email = it->get<std::string>();
            if (auto it = doc->find("name"); it != doc->end() && it->is_string()) name = it->get<std::string>();
        }
    }
}

std::filesystem::path LocalHelpDesk::RequestsFolder() const {
    return options.folder.empty() ? std::filesystem::path() : options.folder / "requests";
}

// Does nothing while starting or started, but tries again after Failed.
void LocalHelpDesk::Start() {
    if (status == HelpDeskStatus::InProgress || status == HelpDeskStatus::Initialized) return;
    status = HelpDeskStatus::InProgress;
    bool succeeds = options.startSucceeds;
    answers.Post([this, succeeds] {
        status = succeeds ? HelpDeskStatus::Initialized : HelpDeskStatus::Failed;
        if (!succeeds) Log::Warning("help desk: start-up failed");
    }, options.answerDelayFrames);
}

void LocalHelpDesk::SetAnonymousIdentity(const std::string& newEmail, const std::string& newName) {
    email = newEmail;
    name = newName;
    if (!options.folder.empty())
        ProfileFiles::WriteJson(options.folder / "identity.json", json{{"email", email}, {"name", name}});
}

bool LocalHelpDesk::OpenSupportPanel() {
    if (status != HelpDeskStatus::Initialized) {
        Log::Warning("help desk: the support panel cannot open before the client has started");
        return false;
    }
    if (panelOpen) return false;
    panelOpen = true;
    if (!presenter) {
        std::optional<std::string> message = options.headlessMessage;
        answers.Post([this, message] { Close(message); }, options.answerDelayFrames);
        return true;
    }
    // Shared by the callback's copies, so a presenter that answers twice closes the panel once.
    // The weak pointer is tested first because this object may be gone by then.
    auto answered = std::make_shared<bool>(false);
    presenter->PresentSupportPanel(SupportPanelRequest{name, email, hiddenFields},
                                   [this, alive = std::weak_ptr<char>(lifetime), answered](std::optional<std::string> message) {
                                       if (alive.expired() || *answered) return;
                                       *answered = true;
                                       // Queued, not called directly: a presenter may answer from
                                       // inside PresentSupportPanel, and the closed handler should
                                       // not run there.
                                       answers.Post([this, message] { Close(message); }, 1);
                                   });
    return true;
}

// Hidden fields are taken as they stand at closing, not as they were when the panel opened.
bool LocalHelpDesk::WriteRequest(const std::string& message) {
    auto now = std::chrono::system_clock::now();
    json fields = json::array();
    for (const SupportField& f : hiddenFields) fields.push_back(json{{"id", f.id}, {"value", f.value}});
    json request = json::object();
    request["time"] = TimeStamp::UtcIso(now);
    request["name"] = name;
    request["email"] = email;
    request["message"] = message;
    request["fields"] = std::move(fields);
    if (options.folder.empty()) {
        Log::Warning("help desk: no profile folder; the support request was not kept");
        return false;
    }
    // The counter keeps requests with equal time stamps apart: the first ends in "-1.json", the
    // second in "-2.json".
    auto file = RequestsFolder() / ("request-" + TimeStamp::UtcCompact(now) + "-" + std::to_string(++requestsWritten) + ".json");
    if (!ProfileFiles::WriteJson(file, request)) return false;
    Log::Info("help desk: support request written to \"" + file.string() + "\"");
    return true;
}

// The panel is marked closed before the handler runs, so the handler may open a new one.
void LocalHelpDesk::Close(std::optional<std::string> message) {
    if (message) WriteRequest(*message);
    panelOpen = false;
    if (onClosed) onClosed();
}
