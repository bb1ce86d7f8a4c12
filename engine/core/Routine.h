#pragma once
// Timed routines as C++20 coroutines. A component starts one with startRoutine(myRoutine());
// inside, `co_await WaitSeconds{2.0f}` waits two seconds of game time and `co_await WaitFrame{}`
// resumes on the next frame. A routine runs until its first wait when started, is resumed by the
// engine after the frame's updates, and is destroyed when it ends, when stopped, or when its
// object is deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

class Routine {
public:
    struct promise_type {
        // When the routine may run again: game time in seconds, or a frame number.
        double resumeAtTime = 0.0;
        std::uint64_t resumeAtFrame = 0;
        bool waitingForTime = false;
        bool done = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() {
        Handle h = m_handle;
        m_handle = nullptr;
        return h;
    }

private:
    Handle m_handle = nullptr;
};

// Suspends the routine for this many seconds of game time (time scale 0 holds it).
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends the routine until the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine so it can be stopped; 0 is "none".
using RoutineId = std::uint64_t;

}  // namespace engine
