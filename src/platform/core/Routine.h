#pragma once
// Cooperative routines as C++20 coroutines. A Routine is started on a component with
// StartRoutine, runs at once up to its first co_await, and is resumed by the engine:
//   co_await Seconds(t)         scaled time has advanced by t (checked after Update each frame)
//   co_await SecondsRealtime(t) unscaled time
//   co_await NextFrame()        the next frame, after Update
//   co_await EndOfFrame()       this frame, after rendering
//   co_await FixedStep()        after the next fixed step's physics
//   co_await Until(pred)        the first later frame in which pred() is true
//   co_await OtherRoutine()     runs a nested routine to completion
// A routine dies with its component (destroyed, or its object deactivated).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;

namespace detail {
enum class WaitKind { Running, Seconds, Realtime, NextFrame, EndOfFrame, FixedStep, Until };
struct RoutineEntry;
RoutineEntry* CurrentEntry();
void Suspend(std::coroutine_handle<> h, WaitKind kind, double until = 0, std::function<bool()> pred = {});
}  // namespace detail

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    // Nested routine: the parent waits until the child has finished.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() const noexcept {}

    std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    std::coroutine_handle<promise_type> h_;
};

struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

struct Seconds {
    double t;
    explicit Seconds(double s) : t(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
struct SecondsRealtime {
    double t;
    explicit SecondsRealtime(double s) : t(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::Suspend(h, detail::WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::Suspend(h, detail::WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};
struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::Suspend(h, detail::WaitKind::FixedStep); }
    void await_resume() const noexcept {}
};
struct Until {
    std::function<bool()> pred;
    explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::Suspend(h, detail::WaitKind::Until, 0, pred); }
    void await_resume() const noexcept {}
};

// The engine's routine scheduler.
class Routines {
public:
    static RoutineId Start(Component* owner, Routine r);
    static void Stop(RoutineId id);
    static void StopAll(const Component* owner);
    static bool IsRunning(RoutineId id);
    static size_t Count();

    // Called by the engine at its phases.
    static void ResumeFixed();
    static void ResumeFrame();
    static void ResumeEndOfFrame();
    static void Clear();
};

}  // namespace engine
