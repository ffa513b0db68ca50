#pragma once
// Routines are coroutines owned by a component and resumed by the frame loop:
//   co_await wait(seconds)          game time; a frozen world holds them
//   co_await waitRealtime(seconds)  unscaled time
//   co_await nextFrame()            step 4 of the next frame
//   co_await endOfFrame()           step 8 of this frame
//   co_await waitUntil(predicate)   step 4 of the first later frame in which it holds
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitRequest request;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().request = std::move(request); }
    void await_resume() const noexcept {}
};
} // namespace detail

inline detail::WaitAwaiter wait(float seconds) {
    return {{WaitKind::Seconds, seconds, {}}};
}
inline detail::WaitAwaiter waitRealtime(float seconds) {
    return {{WaitKind::RealSeconds, seconds, {}}};
}
inline detail::WaitAwaiter nextFrame() {
    return {{WaitKind::NextFrame, 0.0f, {}}};
}
inline detail::WaitAwaiter endOfFrame() {
    return {{WaitKind::EndOfFrame, 0.0f, {}}};
}
inline detail::WaitAwaiter waitUntil(std::function<bool()> predicate) {
    return {{WaitKind::Until, 0.0f, std::move(predicate)}};
}

} // namespace engine
