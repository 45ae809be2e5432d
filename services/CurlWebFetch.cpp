/*
 * Fetches web texts on one worker thread and hands the answers back on the thread that calls
 * Update. FetchText files the request under a new id in pending and queues a job; Run turns jobs
 * into curl transfers and queues a result for each one that ends; Update matches results to
 * pending by id, completes the request and calls its handler. The mutex covers the two queues and
 * the stop flag, while pending and refused stay with the calling thread.
 */
#include "services/CurlWebFetch.h"

#include "engine/Log.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only text is lowered before comparing, so prefix has to be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Curl keeps raw pointers to this object and its errorText while the transfer lives, so its
// address must not change.
struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// With maxBytes 1000 and 900 bytes held, a block of 200 gives 1100 and is refused whole. Returning
// fewer bytes than offered ends the transfer with a write error; tooLarge tells Finish the real
// cause.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;   // makes curl abort the transfer
    }
    t->body.append(data, n);
    return n;
}

// Needs t.easy still open, since the status is read from it, and moves the body out of t, so it
// can run only once per transfer.
WebResponse Finish(Transfer& t, CURLcode code, const WebFetchOptions& options) {
    WebResponse r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Curl may leave the buffer empty; the general text for the code then stands in.
    std::string detail = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
    if (code == CURLE_OK) {
        if (r.status >= 200 && r.status < 300) {
            r.ok = true;
            r.text = std::move(t.body);
        } else {
            r.failure = WebFetchFailure::HttpStatus;
            r.error = "the server answered with status " + std::to_string(r.status);
        }
        return r;
    }
    // Tested before the other codes, because a body cut off by WriteBody arrives as a plain write
    // error and would otherwise be reported as Network.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.failure = WebFetchFailure::TooLarge;
        r.error = "the answer is larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.failure = WebFetchFailure::TimedOut;
        r.error = "no complete answer within " + std::to_string(options.timeoutMs) + " ms (" + detail + ")";
    } else if (code == CURLE_PEER_FAILED_VERIFICATION) {
        r.failure = WebFetchFailure::Certificate;
        r.error = "the server's certificate could not be verified (" + detail + ")";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) {
        r.failure = WebFetchFailure::BadUrl;
        r.error = detail;
    } else {
        r.failure = WebFetchFailure::Network;
        r.error = detail;
    }
    return r;
}

CURL* NewEasy(Transfer& t, const std::string& url, const WebFetchOptions& o) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    // Curl copies string options, so url need not outlive this call.
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, o.timeoutMs);
    // The connect limit cannot exceed the whole limit: 10000 ms to connect with 5000 ms overall
    // becomes 5000.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(o.connectTimeoutMs, o.timeoutMs));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, o.caFile.c_str());
    // Keeps curl from using signals for time-outs, which does not suit a multi-threaded program;
    // SIGPIPE is then left to the thread itself, and Run blocks it.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");   // decoded bytes still count against the cap
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, o.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    return easy;
}

}  // namespace

CurlWebFetch::CurlWebFetch(WebFetchOptions options) : options(std::move(options)) {
    GlobalInitOnce();
    multi = curl_multi_init();
    if (!multi) Log::Error("web fetch: libcurl could not start; every fetch will fail");
}

// The order matters: set the flag, wake the worker out of its poll, join it, and only then free
// the multi handle it was using.
CurlWebFetch::~CurlWebFetch() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    if (multi) curl_multi_wakeup(static_cast<CURLM*>(multi));
    if (worker.joinable()) worker.join();
    if (multi) curl_multi_cleanup(static_cast<CURLM*>(multi));
    // Whoever still holds a request sees it end; the callbacks are not run outside Update.
    for (auto& [id, p] : pending) {
        WebResponse r;
        r.failure = WebFetchFailure::Network;
        r.error = "the web fetch was shut down";
        p.request->Complete(std::move(r));
    }
}

// The thread stays joinable until the destructor joins it, so later fetches reuse it.
void CurlWebFetch::StartWorker() {
    if (!worker.joinable()) worker = std::thread([this] { Run(); });
}

std::shared_ptr<WebRequest> CurlWebFetch::FetchText(const std::string& url,
                                                    std::function<void(const WebResponse&)> onDone) {
    auto request = std::make_shared<WebRequest>(url);
    std::uint64_t id = nextId++;
    pending[id] = Pending{request, std::move(onDone)};
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        WebResponse r;
        r.failure = WebFetchFailure::BadUrl;
        r.error = "only http and https addresses are fetched";
        // Queued rather than completed here, so the caller gets its request back before the
        // handler runs, as with a real transfer.
        refused.push_back(Result{id, std::move(r)});
        return request;
    }
    if (!multi) {
        WebResponse r;
        r.failure = WebFetchFailure::Network;
        r.error = "libcurl is not available";
        refused.push_back(Result{id, std::move(r)});
        return request;
    }
    {
        std::lock_guard lock(mutex);
        jobs.push_back(Job{id, url});
    }
    StartWorker();
    // Without this the worker could sleep in its poll for up to a second before seeing the job.
    curl_multi_wakeup(static_cast<CURLM*>(multi));
    return request;
}

void CurlWebFetch::Update() {
    // Taken into a local list first: a handler may call FetchText, which can add to refused, and
    // such an entry waits for the next Update.
    std::vector<Result> done = std::move(refused);
    refused.clear();
    {
        // Held only while the results are moved out, so handlers run without the lock and may
        // start new fetches.
        std::lock_guard lock(mutex);
        for (Result& r : results) done.push_back(std::move(r));
        results.clear();
    }
    for (Result& r : done) {
        auto it = pending.find(r.id);
        if (it == pending.end()) continue;
        Pending p = std::move(it->second);
        // Erased before the handler runs, so InFlight no longer counts this fetch and the handler
        // may add to the map.
        pending.erase(it);
        if (!r.response.ok)
            Log::Warning("web fetch \"" + p.request->Url() + "\": " + r.response.error);
        // The response is moved away here, so the handler below reads it from the request, which
        // is already complete.
        p.request->Complete(std::move(r.response));
        if (!p.onDone) continue;
        try {
            p.onDone(p.request->Response());
        } catch (const std::exception& e) {
            Log::Error("web fetch \"" + p.request->Url() + "\": the answer handler threw: " + e.what());
        } catch (...) {
            Log::Error("web fetch \"" + p.request->Url() + "\": the answer handler threw an unknown exception");
        }
    }
}

void CurlWebFetch::Run() {
    // A server that closes early must not end the game: writes of this thread to a closed
    // connection fail with an error instead of raising SIGPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask belongs to this thread alone.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    auto* m = static_cast<CURLM*>(multi);
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<Job> taken;
        {
            std::lock_guard lock(mutex);
            // Jobs still queued at this point are not started; the destructor completes their
            // requests as shut down.
            if (stopping) break;
            // Leaves jobs empty and lets the transfers be set up without holding the lock.
            taken.swap(jobs);
        }
        for (Job& job : taken) {
            auto t = std::make_unique<Transfer>();
            t->id = job.id;
            t->maxBytes = options.maxBytes;
            t->easy = NewEasy(*t, job.url, options);
            if (!t->easy || curl_multi_add_handle(m, t->easy) != CURLM_OK) {
                if (t->easy) curl_easy_cleanup(t->easy);
                WebResponse r;
                r.failure = WebFetchFailure::Network;
                r.error = "libcurl could not start the transfer";
                std::lock_guard lock(mutex);
                // A transfer that cannot start still yields a result, otherwise its request would
                // stay pending until shutdown.
                results.push_back(Result{job.id, std::move(r)});
                continue;
            }
            active.push_back(std::move(t));
        }
        int running = 0;
        curl_multi_perform(m, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Handle and code are copied out because msg is no longer valid once the handle is
            // removed.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = std::find_if(active.begin(), active.end(),
                                   [easy](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
            if (it == active.end()) continue;
            // Comes before the cleanup below, which would destroy the status it reads.
            WebResponse r = Finish(**it, code, options);
            curl_multi_remove_handle(m, easy);
            curl_easy_cleanup(easy);
            // Saved before the erase, which destroys the Transfer.
            std::uint64_t id = (*it)->id;
            active.erase(it);
            std::lock_guard lock(mutex);
            results.push_back(Result{id, std::move(r)});
        }
        // Sleeps until a socket is ready, a wakeup comes or 1000 ms pass; the data itself moves in
        // the next round's perform.
        curl_multi_poll(m, nullptr, 0, 1000, nullptr);
    }
    // Transfers cut short by stopping are released here, before the thread ends and the destructor
    // frees the multi handle.
    for (auto& t : active) {
        curl_multi_remove_handle(m, t->easy);
        curl_easy_cleanup(t->easy);
    }
}
