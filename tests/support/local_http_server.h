#pragma once
// A real HTTP server inside the test process, on 127.0.0.1 and a port the system picks, for the
// network tests: handlers are cpp-httplib's. Stops (and joins its thread) when it goes away.
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

class LocalHttpServer {
public:
    LocalHttpServer() {
        m_port = server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { server.listen_after_bind(); });
        // stop() only reaches a server whose accept loop runs.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalHttpServer() { stop(); }
    // Stops accepting and waits for the handlers still running (they may use the test's locals).
    void stop() {
        server.stop();
        if (m_thread.joinable()) m_thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by path.
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    httplib::Server server;

private:
    int m_port = 0;
    std::thread m_thread;
};
