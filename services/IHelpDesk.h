#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The help-desk client's start-up state.
enum class HelpDeskStatus { NotInitialized = 0, InProgress = 1, Initialized = 2, Failed = 3 };

// One hidden field of a support request: the help desk's field id and its text.
struct SupportField {
    std::int64_t id = 0;
    std::string value;
};

// What the support panel is opened with.
struct SupportPanelRequest {
    std::string name;
    std::string email;
    std::vector<SupportField> fields;
};

// The window layer's support panel: a text box and Send. It calls closed exactly once, with the
// player's message when Send was pressed, or with nothing when the panel was closed without sending.
class ISupportPresenter {
public:
    virtual ~ISupportPresenter() = default;
    virtual void PresentSupportPanel(const SupportPanelRequest& request,
                                     std::function<void(std::optional<std::string>)> closed) = 0;
};

// The help-desk client: its start-up, the player's identity, and the support panel with hidden fields.
class IHelpDesk {
public:
    virtual ~IHelpDesk() = default;
    virtual void Start() = 0;
    virtual HelpDeskStatus Status() const = 0;
    // The name of the identity the client holds; empty before one is set.
    virtual std::string CurrentUserName() const = 0;
    virtual void SetAnonymousIdentity(const std::string& email, const std::string& name) = 0;
    // The hidden fields sent with the next request, in this order.
    virtual void SetHiddenFields(std::vector<SupportField> fields) = 0;
    // Opens the panel; false when the client is not initialised or the panel is open already.
    virtual bool OpenSupportPanel() = 0;
    // Runs inside Update each time the panel has closed.
    virtual void SetPanelClosedHandler(std::function<void()> handler) = 0;
    // The window layer's panel; null sends the configured message without a window.
    virtual void SetPresenter(ISupportPresenter* presenter) = 0;
    virtual void Update() = 0;
};
