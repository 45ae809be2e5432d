/*
 * Runs CurlWebFetch against loopback HTTP and TLS servers and checks how each fetch ends.
 * FetchText returns a shared request at once; the transfer advances while Update is pumped, and
 * the callback is called from inside Update. The request outlives both the callback and the
 * fetcher, so the tests read the final response from it. Pumping goes through PumpUntil, which
 * gives up after a limit, so a fetch that never ends fails the test instead of hanging it.
 */
#include "services/CurlWebFetch.h"

#include "engine/Log.h"
#include "services/LoopbackHttpServer.h"
#include "services/LoopbackTlsServer.h"
#include "services/ProfileFiles.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Small limits make the bad server behaviours end quickly: half a second for a slow answer, 1 <<
// 20 = 1,048,576 bytes for a huge body and three redirects for an endless loop.
WebFetchOptions TightOptions() {
    WebFetchOptions o;
    o.timeoutMs = 500;
    o.connectTimeoutMs = 500;
    o.maxBytes = 1u << 20;
    o.maxRedirects = 3;
    return o;
}

}  // namespace

TEST(WebFetch, AnswersEachKindOfServerBehaviourWithoutHanging) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Running());
    Log::SetQuiet(true);
    CurlWebFetch fetch(TightOptions());

    struct Case {
        std::string url;
        bool ok;
        WebFetchFailure failure;
        long status;
        const char* text;
    };
    // The status is the last one received before the failure. An oversized body therefore keeps
    // its 200, and a redirect that loops or leads to a file keeps its 302, while a URL refused
    // before any request, a dropped connection or a timeout leaves 0.
    const std::vector<Case> cases = {
        {server.Url("/text"), true, WebFetchFailure::None, 200, "hello from the loopback"},
        {server.Url("/redirect"), true, WebFetchFailure::None, 200, "hello from the loopback"},
        {server.Url("/missing"), false, WebFetchFailure::HttpStatus, 404, ""},
        {server.Url("/close"), false, WebFetchFailure::Network, 0, ""},
        {server.Url("/slow"), false, WebFetchFailure::TimedOut, 0, ""},
        {server.Url("/huge"), false, WebFetchFailure::TooLarge, 200, ""},
        {server.Url("/huge-declared"), false, WebFetchFailure::TooLarge, 200, ""},
        {server.Url("/loop"), false, WebFetchFailure::Network, 302, ""},
        {server.Url("/to-file"), false, WebFetchFailure::BadUrl, 302, ""},
        {"file:///etc/hostname", false, WebFetchFailure::BadUrl, 0, ""},
        {"ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x", false, WebFetchFailure::BadUrl, 0, ""},
        {"not a url", false, WebFetchFailure::BadUrl, 0, ""},
    };

    bool insideUpdate = false;
    std::vector<int> calls(cases.size(), 0);
    // Starts true and is and-ed on each call, so one call outside Update turns it false for good.
    // It also stays true if no call comes, which is why the call count is checked beside it.
    std::vector<bool> calledInsideUpdate(cases.size(), true);
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        requests.push_back(fetch.FetchText(cases[i].url, [&, i](const WebResponse&) {
            ++calls[i];
            calledInsideUpdate[i] = calledInsideUpdate[i] && insideUpdate;
        }));
        // Holds even for the URLs that are refused without any traffic, so callers never see an
        // answer before FetchText returns.
        EXPECT_FALSE(requests.back()->IsDone()) << "answers come in a later Update";
    }
    auto update = [&] {
        insideUpdate = true;
        fetch.Update();
        insideUpdate = false;
    };
    bool allDone = PumpUntil(update, [&] {
        for (auto& r : requests)
            if (!r->IsDone()) return false;
        return true;
    });
    // Restored before the ASSERT, which would leave the test on failure with logging still muted.
    Log::SetQuiet(false);
    ASSERT_TRUE(allDone) << "every fetch must end";

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.url);
        const WebResponse& r = requests[i]->Response();
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.failure, c.failure) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.text, c.text);
        // The error text is empty exactly when the fetch succeeded.
        EXPECT_EQ(r.ok, r.error.empty());
        EXPECT_EQ(calls[i], 1);
        EXPECT_TRUE(calledInsideUpdate[i]);
    }
    EXPECT_EQ(fetch.InFlight(), 0u);
}

TEST(WebFetch, ReportsARefusedConnectionOnceTheServerHasStopped) {
    std::string url;
    {
        // Lives only long enough to provide a real port; once the block ends, nothing listens at
        // the saved URL.
        LoopbackHttpServer server;
        ASSERT_TRUE(server.Running());
        url = server.Url("/text");
    }
    Log::SetQuiet(true);
    CurlWebFetch fetch(TightOptions());
    auto request = fetch.FetchText(url);
    bool done = PumpUntil([&] { fetch.Update(); }, [&] { return request->IsDone(); });
    Log::SetQuiet(false);
    ASSERT_TRUE(done);
    EXPECT_FALSE(request->Response().ok);
    EXPECT_EQ(request->Response().failure, WebFetchFailure::Network);
}

TEST(WebFetch, ShuttingDownWithAFetchUnderWayEndsIt) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Running());
    std::shared_ptr<WebRequest> request;
    bool called = false;
    {
        WebFetchOptions o = TightOptions();
        // Far above the usual 500 ms, so it is the fetcher's destruction that ends the slow fetch
        // and not its timeout.
        o.timeoutMs = 20000;
        CurlWebFetch fetch(o);
        request = fetch.FetchText(server.Url("/slow"), [&](const WebResponse&) { called = true; });
        // Let the transfer start before the fetcher goes away.
        PumpUntil([&] { fetch.Update(); }, [&] { return server.Requests() > 0; }, 5);
    }
    // The destructor completes the request as failed, so code still holding it does not wait
    // forever.
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Response().ok);
    EXPECT_FALSE(called) << "no callback outside Update";
}

TEST(WebFetch, HttpsChecksTheCertificateAndTheHostName) {
    LoopbackTlsServer server;
    ASSERT_TRUE(server.Running());
    TempFolder folder;
    std::filesystem::path ca = folder.Path() / "loopback.pem";
    ASSERT_TRUE(ProfileFiles::WriteBytes(ca, server.CertificatePem()));
    std::string port = std::to_string(server.Port());

    struct Case {
        const char* what;
        bool trustTheServer;
        std::string url;
        bool ok;
        WebFetchFailure failure;
    };
    // The last two cases trust the same certificate and differ only in host name, so the failure
    // of the third comes from the name check alone.
    const std::vector<Case> cases = {
        {"an unknown certificate", false, "https://127.0.0.1:" + port + "/", false, WebFetchFailure::Certificate},
        {"a trusted certificate", true, "https://127.0.0.1:" + port + "/", true, WebFetchFailure::None},
        {"a trusted certificate for another host name", true, "https://localhost:" + port + "/", false,
         WebFetchFailure::Certificate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so the trusted file of one case cannot carry over into
        // another.
        WebFetchOptions o = TightOptions();
        // Leaves room for the handshake, so a slow machine does not report TimedOut where
        // Certificate is expected.
        o.timeoutMs = 5000;
        o.connectTimeoutMs = 5000;
        if (c.trustTheServer) o.caFile = ca.string();
        CurlWebFetch fetch(o);
        Log::SetQuiet(true);
        auto request = fetch.FetchText(c.url);
        bool done = PumpUntil([&] { fetch.Update(); }, [&] { return request->IsDone(); });
        Log::SetQuiet(false);
        ASSERT_TRUE(done);
        EXPECT_EQ(request->Response().ok, c.ok) << request->Response().error;
        EXPECT_EQ(request->Response().failure, c.failure) << request->Response().error;
        EXPECT_EQ(request->Response().text, c.ok ? "hello over tls" : "");
    }
}
