#pragma once
#include "services/AnswerQueue.h"
#include "services/IHelpDesk.h"

#include <filesystem>
#include <memory>

// The help desk of this build: a request is not sent anywhere but written to the profile's
// "support/requests" folder as a JSON file {"time", "name", "email", "message", "fields": [{"id",
// "value"}]}, where a person can read it. The identity is kept in "support/identity.json".
// Without a presenter, an opened panel sends the configured message (or closes unsent when none).
class LocalHelpDesk : public IHelpDesk {
public:
    struct Options {
        std::filesystem::path folder;                   // the profile's support folder; empty: nothing written
        bool startSucceeds = true;
        std::optional<std::string> headlessMessage;     // what a panel without a window sends
        int answerDelayFrames = 1;
    };

    explicit LocalHelpDesk(Options options);

    void Start() override;
    HelpDeskStatus Status() const override { return status; }
    std::string CurrentUserName() const override { return name; }
    void SetAnonymousIdentity(const std::string& email, const std::string& name) override;
    void SetHiddenFields(std::vector<SupportField> fields) override { hiddenFields = std::move(fields); }
    bool OpenSupportPanel() override;
    void SetPanelClosedHandler(std::function<void()> handler) override { onClosed = std::move(handler); }
    void SetPresenter(ISupportPresenter* p) override { presenter = p; }
    void Update() override { answers.Update(); }

    bool IsPanelOpen() const { return panelOpen; }
    std::filesystem::path RequestsFolder() const;

private:
    void Close(std::optional<std::string> message);
    bool WriteRequest(const std::string& message);

    Options options;
    HelpDeskStatus status = HelpDeskStatus::NotInitialized;
    std::string email;
    std::string name;
    std::vector<SupportField> hiddenFields;
    bool panelOpen = false;
    int requestsWritten = 0;
    std::function<void()> onClosed;
    ISupportPresenter* presenter = nullptr;
    AnswerQueue answers{"help desk"};
    std::shared_ptr<char> lifetime = std::make_shared<char>();   // a panel that closes after this client is gone is ignored
};
