/*
 * Gets a JSON object of settings from a web address or a file and hands it to the answer handler.
 * The constructor sorts the address into a kind, and Fetch picks its route by that kind. Good text
 * is cached and answered as Remote; any failure goes through Fallback, which prefers the cache to
 * the defaults. All routes end in Answer, which also keeps the result as current.
 */
#include "services/LocalRemoteSettings.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"

#include <cctype>

namespace {

// Only text is lowered, so prefix must be given in lower case. The cast is needed because
// std::tolower is undefined for negative char values.
bool HasPrefixNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

LocalRemoteSettings::AddressKind LocalRemoteSettings::KindOf(const std::string& a, std::filesystem::path* file) {
    if (a.empty()) return AddressKind::None;
    if (HasPrefixNoCase(a, "http://") || HasPrefixNoCase(a, "https://")) return AddressKind::Web;
    if (HasPrefixNoCase(a, "file://") || a.find("://") == std::string::npos) {
        if (file) *file = HasPrefixNoCase(a, "file://") ? a.substr(7) : a;
        return AddressKind::File;
    }
    return AddressKind::Unusable;
}

// current is built from options.defaults, so options must be declared before it in the class.
LocalRemoteSettings::LocalRemoteSettings(IWebFetch& fetch, Options opts)
    : fetch(fetch), options(std::move(opts)),
      current(RemoteSettingsOrigin::Default, RemoteSettingsStatus::Pending, options.defaults) {
    const std::string& a = options.address;
    kind = KindOf(a, &file);
    if (kind == AddressKind::Unusable) {
        Log::Error("remote settings: address \"" + a + "\" is neither http, https nor a file; using the cache and defaults");
        // From here on an unusable address behaves like none: Fetch still answers, with the cache
        // or the defaults.
        kind = AddressKind::None;
    }
}

void LocalRemoteSettings::SetAnswerHandler(std::function<void(const RemoteSettingsAnswer&)> h) {
    handler = std::move(h);
}

void LocalRemoteSettings::SetCustomUserId(const std::string& id) {
    customUserId = id;
    Log::Debug("remote settings: custom user id \"" + id + "\"");
}

// The attributes are only logged; they do not change what is fetched. A call during a running web
// or file fetch is dropped, and the answer under way serves for both.
void LocalRemoteSettings::Fetch(const nlohmann::ordered_json& userAttributes, const nlohmann::ordered_json& appAttributes) {
    Log::Debug("remote settings: fetch with user " + userAttributes.dump() + " and app " + appAttributes.dump());
    if ((underWay && !underWay->IsDone()) || fileFetchQueued) return;
    switch (kind) {
        case AddressKind::None:
        case AddressKind::Unusable:
            answers.Post([this] { Answer(Fallback("no remote-settings address is set")); }, options.answerDelayFrames);
            break;
        case AddressKind::File:
            fileFetchQueued = true;
            answers.Post([this] {
                // Cleared before the answer goes out, so the handler can call Fetch again from
                // within it.
                fileFetchQueued = false;
                std::string error;
                std::optional<std::string> text = ProfileFiles::ReadBytes(file, &error);
                if (!text) {
                    Log::Error("remote settings file \"" + file.string() + "\": " + error + "; using the cache and defaults");
                    Answer(Fallback("the settings file could not be read"));
                    return;
                }
                AnswerFromText(*text, "file \"" + file.string() + "\"");
            }, options.answerDelayFrames);
            break;
        case AddressKind::Web:
            underWay = fetch.FetchText(options.address, [this, alive = std::weak_ptr<char>(lifetime)](const WebResponse& r) {
                // The web answer may come after this object is gone; the expired pointer then
                // stops it before any member is touched.
                if (alive.expired()) return;
                if (!r.ok) {
                    // The fetch has logged why; the game goes on with what it has.
                    Answer(Fallback(r.error));
                    return;
                }
                AnswerFromText(r.text, "\"" + options.address + "\"");
            });
            break;
    }
}

void LocalRemoteSettings::AnswerFromText(const std::string& text, const std::string& where) {
    nlohmann::ordered_json values;
    try {
        values = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("remote settings " + where + ": not valid JSON (" + e.what() + "); using the cache and defaults");
        Answer(Fallback("the answer is not valid JSON"));
        return;
    }
    if (!values.is_object()) {
        Log::Error("remote settings " + where + ": the answer is not a JSON object; using the cache and defaults");
        Answer(Fallback("the answer is not a JSON object"));
        return;
    }
    // Written only after the text has proved to be an object, so a bad answer leaves the last good
    // cache untouched.
    if (!options.cacheFile.empty()) ProfileFiles::WriteJson(options.cacheFile, values);
    Answer(RemoteSettingsAnswer(RemoteSettingsOrigin::Remote, RemoteSettingsStatus::Success, std::move(values)));
}

// The status is Failed even when the cache supplies the values; the origin tells Cached from
// Default, and why carries the reason.
RemoteSettingsAnswer LocalRemoteSettings::Fallback(const std::string& why) const {
    if (!options.cacheFile.empty()) {
        if (auto cached = ProfileFiles::ReadJson(options.cacheFile, "remote settings cache")) {
            if (cached->is_object())
                return RemoteSettingsAnswer(RemoteSettingsOrigin::Cached, RemoteSettingsStatus::Failed, std::move(*cached), why);
            Log::Error("remote settings cache \"" + options.cacheFile.string() + "\": not a JSON object; ignored");
        }
    }
    return RemoteSettingsAnswer(RemoteSettingsOrigin::Default, RemoteSettingsStatus::Failed, options.defaults, why);
}

void LocalRemoteSettings::Answer(RemoteSettingsAnswer answer) {
    // Stored before the handler is called, so the handler already finds the new answer in current.
    current = std::move(answer);
    if (handler) handler(current);
}

void LocalRemoteSettings::Update() { answers.Update(); }
