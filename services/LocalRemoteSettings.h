#pragma once
#include "services/AnswerQueue.h"
#include "services/IRemoteSettings.h"
#include "services/IWebFetch.h"

#include <filesystem>
#include <memory>

// The remote-settings client over the web fetch. The address is an http or https URL, a file:
// URL or a local file path (a file stands in for the server and answers as the remote origin).
// A remote answer that is a JSON object is written to the cache file and answered as Remote;
// when the remote gives nothing usable, the cache answers as Cached, else the defaults as Default.
class LocalRemoteSettings : public IRemoteSettings {
public:
    struct Options {
        std::string address;                    // empty: no remote, only cache and defaults
        std::filesystem::path cacheFile;        // empty: nothing is cached
        nlohmann::ordered_json defaults = nlohmann::ordered_json::object();
        int answerDelayFrames = 1;
    };

    // What an address names: nothing (empty), a web address (http, https), a local file (a file:
    // URL or a path, its path put in file) or nothing usable (any other scheme).
    enum class AddressKind { None, Web, File, Unusable };
    static AddressKind KindOf(const std::string& address, std::filesystem::path* file = nullptr);

    LocalRemoteSettings(IWebFetch& fetch, Options options);

    void SetAnswerHandler(std::function<void(const RemoteSettingsAnswer&)> handler) override;
    void SetCustomUserId(const std::string& id) override;
    void Fetch(const nlohmann::ordered_json& userAttributes, const nlohmann::ordered_json& appAttributes) override;
    const RemoteSettingsAnswer& Current() const override { return current; }
    void Update() override;

private:
    void Answer(RemoteSettingsAnswer answer);
    void AnswerFromText(const std::string& text, const std::string& where);
    RemoteSettingsAnswer Fallback(const std::string& why) const;

    IWebFetch& fetch;
    Options options;
    AddressKind kind = AddressKind::None;
    std::filesystem::path file;                 // for AddressKind::File
    std::function<void(const RemoteSettingsAnswer&)> handler;
    std::string customUserId;
    RemoteSettingsAnswer current;
    std::shared_ptr<WebRequest> underWay;
    bool fileFetchQueued = false;
    AnswerQueue answers{"remote settings"};
    std::shared_ptr<char> lifetime = std::make_shared<char>();   // the fetch's answer is dropped once this client is gone
};
