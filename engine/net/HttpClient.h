#pragma once
// HTTP GET off the main thread (a service: Engine::get().service<HttpClient>()). Each request runs
// on a worker thread of its own with libcurl; its result waits in a queue that a BeginFrame hook
// drains, so every callback runs on the main thread between frames and the game never waits on the
// network. Only http:// and https:// are fetched (redirects too), TLS peers and host names are
// verified, and every request has a connect timeout, a total timeout, a redirect limit and a size
// cap: a body past the cap is cut off and reported as an error, never handed on.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

// Bounds of one request.
struct HttpLimits {
    long connectTimeoutMs = 5000;        // milliseconds to get a connection
    long totalTimeoutMs = 15000;         // milliseconds for the whole transfer, redirects included
    long maxRedirects = 3;               // redirects followed before giving up
    std::size_t maxBytes = 1024 * 1024;  // body bytes accepted; more fails the request
};

// What a finished request hands back.
struct HttpResult {
    bool ok = false;    // a 2xx answer whose whole body arrived within the limits
    long status = 0;    // HTTP status of the last answer (0 when none came)
    std::string body;   // the body when ok, else empty
    std::string error;  // why it failed ("HTTP 404", "timed out after 3000 ms", ...); empty when ok
    std::string url;    // the URL asked for
};

// True for an absolute http:// or https:// URL with a host (case-insensitive scheme).
bool isHttpUrl(std::string_view url);

class HttpClient {
public:
    using RequestId = std::uint64_t;
    using Callback = std::function<void(const HttpResult&)>;

    HttpClient();
    // Aborts what is still running (within a few milliseconds) and joins the workers; no callback
    // runs after this starts.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Runs on the worker thread once a body arrived whole, before `done` (decoding a picture there
    // keeps that work off the main thread). It may set ok to false with an error.
    using Prepare = std::function<void(HttpResult&)>;

    // Starts a GET of url; `done` runs later on the main thread with the result. A URL that is not
    // http(s) fails without touching the network (its callback still runs on a later frame).
    RequestId get(const std::string& url, const HttpLimits& limits, Callback done, Prepare prepare = {});
    // Drops a request's callback (the transfer is aborted); unknown or finished ids are ignored.
    void cancel(RequestId id);
    // Runs the callbacks of the requests that finished since the last call (the frame hook calls
    // it; tests may call it directly).
    void deliver();
    // Requests whose callback has not run yet.
    std::size_t pending() const;
    // Requests started since this client was made (tests check that nothing touched the network).
    std::uint64_t started() const { return m_started; }

private:
    struct Request {
        RequestId id = 0;
        std::string url;
        HttpLimits limits;
        Callback done;
        Prepare prepare;
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
        HttpResult result;
        std::thread worker;
    };
    static void run(Request& request, const std::atomic<bool>& shutdown);

    // Touched on the main thread only; a worker writes its own Request's result, then `finished`.
    std::list<std::unique_ptr<Request>> m_requests;
    std::atomic<bool> m_shutdown{false};
    RequestId m_nextId = 1;
    std::uint64_t m_started = 0;
    std::uint64_t m_hook = 0;
};

}  // namespace engine
