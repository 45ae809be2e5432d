#pragma once
#include "services/IWebFetch.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The web fetch over libcurl. One worker thread, started by the first fetch, runs every transfer;
// the answers wait for the next Update. Only http and https are spoken (redirects included),
// https certificates and host names are checked, and each fetch is bounded by the time-out and
// the size cap of its options. Loopback addresses never go through a proxy.
class CurlWebFetch : public IWebFetch {
public:
    explicit CurlWebFetch(WebFetchOptions options = {});
    ~CurlWebFetch() override;
    CurlWebFetch(const CurlWebFetch&) = delete;
    CurlWebFetch& operator=(const CurlWebFetch&) = delete;

    std::shared_ptr<WebRequest> FetchText(const std::string& url,
                                          std::function<void(const WebResponse&)> onDone = {}) override;
    void Update() override;

    // Fetches started and not yet delivered.
    std::size_t InFlight() const { return pending.size(); }

private:
    struct Job {
        std::uint64_t id;
        std::string url;
    };
    struct Result {
        std::uint64_t id;
        WebResponse response;
    };
    struct Pending {
        std::shared_ptr<WebRequest> request;
        std::function<void(const WebResponse&)> onDone;
    };

    void Run();
    void StartWorker();

    WebFetchOptions options;
    void* multi = nullptr;   // the worker's curl multi handle; the main thread only wakes it

    std::mutex mutex;        // guards jobs, results and stopping
    std::vector<Job> jobs;
    std::vector<Result> results;
    bool stopping = false;
    std::thread worker;

    // Main thread only.
    std::map<std::uint64_t, Pending> pending;
    std::vector<Result> refused;   // answered without a transfer (bad addresses)
    std::uint64_t nextId = 1;
};
