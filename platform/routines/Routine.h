#pragma once
// Routines: cooperative sequences on the frame loop, written as C++20 coroutines.
//
//   Routine Breathe() {
//       for (;;) { Play(clip); co_await WaitSeconds(clip.length); }
//   }
//   behaviour.StartRoutine("Breathe", Breathe());
//
// A routine runs at once until its first wait, then resumes in the routine step
// of later frames. Waits count scaled time, so time scale 0 freezes them.
// A routine can await another routine; it resumes when that one ends.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

#include "platform/routines/RoutineFramePool.h"

namespace Platform {

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        // The outermost routine keeps the wait and the innermost running frame.
        promise_type* Root = this;
        Handle Current;                        // valid on the root only
        std::coroutine_handle<> Continuation;  // the routine that awaits this one
        double WaitSeconds = 0.0;              // scaled seconds still to wait (root only); double: it sums frame times
        bool WaitFrame = false;                // resume on the next frame (root only)
        std::exception_ptr Exception;

        // Frames come from the pool: a routine started in a steady frame does not allocate.
        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { RoutineFramePool::Free(frame, size); }

        Routine get_return_object() {
            Handle h = Handle::from_promise(*this);
            Current = h;
            return Routine(h);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                promise_type& p = h.promise();
                // A failed child ends the whole routine: its parent does not go on.
                if (p.Continuation && !p.Root->Exception) {
                    p.Root->Current = Handle::from_address(p.Continuation.address());
                    return p.Continuation;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Root->Exception = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(_handle); }
    bool IsDone() const { return !_handle || _handle.done(); }
    promise_type& Promise() const { return _handle.promise(); }

    // Resumes the innermost running frame. Returns false once the routine has ended.
    bool Resume() {
        if (IsDone()) return false;
        promise_type& root = _handle.promise();
        root.WaitFrame = false;
        root.Current.resume();
        return !_handle.done();
    }

    // co_await on a child routine: the child runs now, the parent resumes when it ends.
    struct ChildAwaiter {
        Handle Child;
        bool await_ready() const noexcept { return !Child || Child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            promise_type& child = Child.promise();
            child.Root = parent.promise().Root;
            child.Continuation = parent;
            child.Root->Current = Child;
            return Child;
        }
        void await_resume() const noexcept {}
    };
    // The child's frame lives in this temporary Routine until the await ends.
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{_handle}; }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Waits this many seconds of scaled (game) time; it ends in the frame that
// reaches them (see Time::WaitTolerance).
struct WaitSeconds {
    float Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().Root->WaitSeconds = static_cast<double>(Seconds);
    }
    void await_resume() const noexcept {}
};

// Waits until the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().Root->WaitFrame = true; }
    void await_resume() const noexcept {}
};

}  // namespace Platform
