// The HTTP client against a real server on 127.0.0.1: answers arrive on the thread that calls
// deliver(), never a worker; every failure (status, size, time, protocol, a cut connection) comes
// back as an error with an empty body, and the caller never waits on the network.
#include "engine/net/HttpClient.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using engine::HttpClient;
using engine::HttpLimits;
using engine::HttpResult;

HttpLimits shortLimits() {
    HttpLimits limits;
    limits.connectTimeoutMs = 1000;
    limits.totalTimeoutMs = 1500;
    limits.maxBytes = 64 * 1024;
    return limits;
}

// Runs deliver() until the request's callback ran; counts the rounds so a test can tell the
// caller kept going while the server held the answer back.
HttpResult await(HttpClient& client, const std::string& url, const HttpLimits& limits, int* rounds = nullptr) {
    std::optional<HttpResult> got;
    const std::thread::id main = std::this_thread::get_id();
    client.get(url, limits, [&](const HttpResult& r) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        got = r;
    });
    int n = 0;
    while (!got) {
        client.deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++n;
    }
    if (rounds) *rounds = n;
    return *got;
}

class HttpClientTest : public ::testing::Test {
protected:
    LocalHttpServer http;
    HttpClient client;
};

TEST_F(HttpClientTest, DeliversTheBodyOfA200OnTheCallingThread) {
    http.server.Get("/doc",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("<a/>", "text/xml"); });
    const HttpResult r = await(client, http.url("/doc"), shortLimits());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "<a/>");
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, ThePrepareStepRunsOnTheWorkerBeforeTheCallback) {
    http.server.Get("/doc",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("abc", "text/plain"); });
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id preparedOn = main;
    std::optional<HttpResult> got;
    client.get(
        http.url("/doc"), shortLimits(), [&](const HttpResult& r) { got = r; },
        [&](HttpResult& r) {
            preparedOn = std::this_thread::get_id();
            r.ok = false;  // e.g. a picture that does not decode
            r.error = "not a picture";
        });
    while (!got) {
        client.deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_NE(preparedOn, main);
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->error, "not a picture");
    http.stop();  // its handlers use this test's locals
}

TEST_F(HttpClientTest, FailuresComeBackAsErrorsWithoutABody) {
    const std::string big(200 * 1024, 'x');
    http.server.Get("/404", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("missing", "text/plain");
    });
    http.server.Get("/500", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("boom", "text/plain");
    });
    http.server.Get("/big", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "text/xml"); });
    // No length up front: the cap must hold while the body streams in.
    http.server.Get("/big-chunked", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/xml", [&](size_t, httplib::DataSink& sink) {
            for (int i = 0; i < 50; ++i) sink.write(big.data(), 8192);
            sink.done();
            return true;
        });
    });
    // Promises 1000 bytes, sends 100 and hangs up.
    http.server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "text/xml", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            sink.write(std::string(100, 'y').data(), 100);
            return true;
        });
    });
    http.server.Get("/to-file",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    http.server.Get(R"(/loop/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(http.url("/loop/" + std::to_string(std::stoi(req.matches[1]) + 1)));
    });

    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/404", "HTTP 404"},
        {"/500", "HTTP 500"},
        {"/big", "larger than 65536 bytes"},
        {"/big-chunked", "larger than 65536 bytes"},
        {"/cut", ""},
        {"/to-file", ""},
        {"/loop/0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResult r = await(client, http.url(c.path), shortLimits());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.body.empty());
        EXPECT_FALSE(r.error.empty());
        if (*c.error) {
            EXPECT_EQ(r.error, c.error);
        }
    }
    http.stop();  // its handlers use this test's locals
}

TEST_F(HttpClientTest, FollowsAFewRedirectsBetweenHttpAddresses) {
    http.server.Get("/old",
                    [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(http.url("/new")); });
    http.server.Get("/new",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("moved", "text/plain"); });
    const HttpResult r = await(client, http.url("/old"), shortLimits());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "moved");
    http.stop();  // its handlers use this test's locals
}

TEST_F(HttpClientTest, ASlowServerTimesOutWhileTheCallerKeepsRunning) {
    std::atomic<bool> release{false};
    http.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        // Held until the test lets go (or 5 s pass), well past the client's total timeout.
        for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("late", "text/plain");
    });
    HttpLimits limits = shortLimits();
    limits.totalTimeoutMs = 200;
    int rounds = 0;
    const HttpResult r = await(client, http.url("/slow"), limits, &rounds);
    release = true;
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_GT(rounds, 1);  // get() returned at once; the answer came in a later round
    http.stop();           // its handlers use this test's locals
}

TEST_F(HttpClientTest, OnlyHttpUrlsReachTheNetwork) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "http://", "https:///path",
                            "javascript:alert(1)", "http://exa mple.com/", ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(engine::isHttpUrl(url));
        const HttpResult r = await(client, url, shortLimits());
        EXPECT_FALSE(r.ok);
    }
    EXPECT_EQ(client.started(), 0u);
    EXPECT_TRUE(engine::isHttpUrl("HTTPS://example.com/ads2018/allcomman.xml"));
    EXPECT_TRUE(engine::isHttpUrl("http://127.0.0.1:8080"));
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
    std::atomic<bool> release{false};
    http.server.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("x", "text/plain");
    });
    bool called = false;
    const auto id = client.get(http.url("/held"), shortLimits(), [&](const HttpResult&) { called = true; });
    EXPECT_EQ(client.pending(), 1u);
    client.cancel(id);
    EXPECT_EQ(client.pending(), 0u);
    release = true;
    const HttpResult after = await(client, http.url("/held"), shortLimits());  // the client still works
    EXPECT_TRUE(after.ok) << after.error;
    EXPECT_FALSE(called);
    http.stop();  // its handlers use this test's locals
}

TEST(HttpClientShutdown, GoingAwayWithARequestInFlightDoesNotWaitForTheServer) {
    LocalHttpServer http;
    std::atomic<bool> release{false};
    http.server.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("x", "text/plain");
    });
    bool called = false;
    {
        HttpClient client;
        HttpLimits limits;  // the game's own, long timeouts
        client.get(http.url("/held"), limits, [&](const HttpResult&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }  // returns once the worker sees the shutdown, long before the 15 s timeout
    release = true;
    EXPECT_FALSE(called);
    http.stop();  // its handlers use this test's locals
}

}  // namespace
