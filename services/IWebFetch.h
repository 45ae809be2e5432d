#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// Why a fetch gave no text.
enum class WebFetchFailure {
    None,          // the text arrived
    BadUrl,        // not an http or https address
    Network,       // no connection, connection closed, a broken answer, too many redirects
    TimedOut,      // the answer did not finish within the time-out
    TooLarge,      // the answer is larger than the size cap
    HttpStatus,    // the server answered with a status outside 200..299
    Certificate,   // the https server's certificate could not be verified
};

// The answer to one fetch.
struct WebResponse {
    bool ok = false;                        // the whole text arrived with a 2xx status
    long status = 0;                        // the HTTP status, 0 when no answer came
    std::string text;                       // the body; always empty when ok is false
    WebFetchFailure failure = WebFetchFailure::None;
    std::string error;                      // what went wrong, for the log
};

// One fetch: done once an Update of its fetcher has delivered the answer.
class WebRequest {
public:
    explicit WebRequest(std::string url) : url(std::move(url)) {}
    const std::string& Url() const { return url; }
    bool IsDone() const { return done; }
    // The answer; meaningful once IsDone.
    const WebResponse& Response() const { return response; }
    // Called by the fetcher inside its Update.
    void Complete(WebResponse answer) {
        response = std::move(answer);
        done = true;
    }

private:
    std::string url;
    bool done = false;
    WebResponse response;
};

// Limits of every fetch.
struct WebFetchOptions {
    long timeoutMs = 30000;                 // the whole fetch, connection included
    long connectTimeoutMs = 10000;
    std::size_t maxBytes = 4u << 20;        // larger answers fail with TooLarge
    long maxRedirects = 5;
    std::string userAgent = "towerdefence";
    std::string caFile;                     // certificates to trust instead of the system's; empty: the system's
};

// Fetches texts by URL without blocking the frame. Answers are delivered by Update, which the
// game calls once per frame on the main thread; a fetch always ends in an answer, never a hang.
class IWebFetch {
public:
    virtual ~IWebFetch() = default;
    // Starts fetching url (http or https). onDone, when given, runs inside the Update that completes the request.
    virtual std::shared_ptr<WebRequest> FetchText(const std::string& url,
                                                  std::function<void(const WebResponse&)> onDone = {}) = 0;
    virtual void Update() = 0;
};
