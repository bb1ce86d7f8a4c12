/*
 * Fetches URLs with one thread per request and hands results back on the thread that calls
 * deliver(). get() queues a Request and starts run() on it; run() fills the result and sets
 * `finished` as its last act, and deliver() then joins the thread, unlinks the request and calls
 * its callback. Until `finished` is set the result belongs to the worker. cancel() and the
 * destructor raise flags that onProgress() passes on to curl as an abort, so a cancelled request
 * stays queued until deliver() reaps it.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine {
namespace {

std::once_flag g_curlInit;

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooBig = false;
    const std::atomic<bool>* cancelled = nullptr;
    const std::atomic<bool>* shutdown = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // A chunk is taken whole or not at all: with a cap of 1000 and 900 held, 100 more fit but 101
    // end the transfer. `tooBig` lets run() tell this from other write errors.
    if (t->body.size() + n > t->maxBytes) {
        t->tooBig = true;
        return 0;  // curl stops with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

// Polled by curl about once a second and whenever data moves: a non-zero answer aborts.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->cancelled->load() || t->shutdown->load()) ? 1 : 0;
}

}  // namespace

bool isHttpUrl(std::string_view url) {
    std::string lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t rest = 0;
    if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else
        return false;
    if (url.size() <= rest) return false;
    const char first = url[rest];
    if (first == '/' || first == '?' || first == '#' || first == ':') return false;
    // No spaces or control characters anywhere: such a "URL" is not one a server sent on purpose.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

HttpClient::HttpClient() {
    // Must come before any worker's curl_easy_init; the once flag covers several clients in one
    // process.
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (Engine::exists())
        m_hook = Engine::get().addHook(
            FramePhase::BeginFrame, [this] { deliver(); }, 0);
}

HttpClient::~HttpClient() {
    // The hook goes first so that no frame calls deliver() during teardown. Workers hold
    // references to m_shutdown and their Request, so all must be joined before the members die; a
    // running `prepare` is waited for.
    if (m_hook != 0 && Engine::exists()) Engine::get().removeHook(m_hook);
    m_shutdown = true;
    for (auto& r : m_requests) {
        if (r->worker.joinable()) r->worker.join();
    }
}

HttpClient::RequestId HttpClient::get(const std::string& url, const HttpLimits& limits, Callback done,
                                      Prepare prepare) {
    auto request = std::make_unique<Request>();
    request->id = m_nextId++;
    request->url = url;
    request->limits = limits;
    request->done = std::move(done);
    request->prepare = std::move(prepare);
    request->result.url = url;
    // The worker keeps this reference. It stays valid when the unique_ptr moves into the list,
    // since the Request itself does not move.
    Request& r = *request;
    if (!isHttpUrl(url)) {
        r.result.error = "not an http or https URL";
        r.finished = true;
    } else {
        ++m_started;
        r.worker = std::thread([&r, this] { run(r, m_shutdown); });
    }
    m_requests.push_back(std::move(request));
    return r.id;
}

void HttpClient::cancel(RequestId id) {
    for (auto& r : m_requests) {
        if (r->id == id) {
            r->cancelled = true;
            // The entry stays in the list because its worker may still be using it.
            r->done = nullptr;
        }
    }
}

void HttpClient::deliver() {
    // Callbacks may start new requests (appended behind the iterator) or cancel others.
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        Request& r = **it;
        if (!r.finished.load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        if (r.worker.joinable()) r.worker.join();
        // Callback and result are moved out and the entry erased before the call, so the callback
        // can change the list without touching this request, and `it` already points past it.
        Callback done = std::move(r.done);
        HttpResult result = std::move(r.result);
        it = m_requests.erase(it);
        if (done) done(result);
    }
}

std::size_t HttpClient::pending() const {
    // Cancelled requests, and those given no callback, don't count even while queued.
    return static_cast<std::size_t>(
        std::count_if(m_requests.begin(), m_requests.end(), [](const auto& r) { return r->done != nullptr; }));
}

void HttpClient::run(Request& r, const std::atomic<bool>& shutdown) {
    Transfer t;
    t.maxBytes = r.limits.maxBytes;
    t.cancelled = &r.cancelled;
    t.shutdown = &shutdown;
    HttpResult& out = r.result;

    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "cannot start a transfer";
        // Needed on this early exit too, or deliver() would skip the request for good.
        r.finished.store(true, std::memory_order_release);
        return;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for DNS timeouts
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With maxRedirects 0 a 302 is not followed and ends below as "HTTP 302".
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, r.limits.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, r.limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, r.limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, r.limits.totalTimeoutMs);
    // Stops early when the server declares a larger length; onBody covers bodies with no declared
    // length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "dinostomp/0.1");

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    if (code == CURLE_OK && out.status >= 200 && out.status < 300) {
        out.ok = true;
        out.body = std::move(t.body);
    } else if (code == CURLE_OK) {
        out.error = "HTTP " + std::to_string(out.status);
    } else if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
        out.error = "larger than " + std::to_string(r.limits.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        out.error = "timed out (" + std::string(errorText[0] ? errorText : curl_easy_strerror(code)) + ")";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        out.error = "cancelled";
    } else {
        out.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    if (out.ok && r.prepare && !r.cancelled && !shutdown) {
        r.prepare(out);
        if (!out.ok) out.body.clear();
    }
    // Must stay last: once deliver() sees this it joins the thread and frees r. The release store
    // pairs with its acquire load, which makes the result visible there.
    r.finished.store(true, std::memory_order_release);
}

}  // namespace engine
