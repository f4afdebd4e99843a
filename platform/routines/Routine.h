#pragma once

// A routine is a frame-stepped C++20 coroutine. Write one as a function returning Routine:
//
//     Routine Blink(Ref<Renderer> r, float period) {   // parameters by value
//         while (true) { Toggle(r); co_await WaitForSeconds{period}; }
//     }
//
// Calling it only creates the frame; a RoutineScheduler runs its first step when it is started and
// resumes it at most once in each phase of a frame. Inside a routine these can be awaited:
//   co_await NextFrame{};             resume in the routine phase (after Update) of the next frame
//   co_await EndOfFrame{};            resume at the end of this frame (after render)
//   co_await WaitForSeconds{s};       resume on the first frame at which the scaled time counted from
//                                     the next frame on reaches s
//   co_await handle;                  resume once that routine has ended: in the same phase if it ran
//                                     to its end (and this routine has not run in that phase yet),
//                                     otherwise in the next routine phase; an empty or ended handle
//                                     resumes on the next frame
//   co_await OtherRoutine(args);      start a child under the same owner (its first step runs at once)
//                                     and resume when it ends, as for a handle; a child that ends in
//                                     its first step lets this routine go on at once
// Anything else fails to compile. Stopping a routine does not stop the routines it awaits.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "platform/routines/RoutineHandle.h"

namespace spool {

/// Who a routine belongs to (the core passes a component id); 0 means no owner.
using RoutineOwner = std::uint64_t;

/// Resume on the next frame, in the routine phase after Update.
struct NextFrame {};

/// Resume at the end of the current frame, after it has been rendered.
struct EndOfFrame {};

/// Resume once this many seconds of scaled frame time have passed (counted from the next frame on).
struct WaitForSeconds {
    float seconds;  ///< seconds of scaled time; zero or less resumes on the next frame
};

/// The return type of a routine: a move-only owner of an unstarted coroutine frame. Hand it to
/// RoutineScheduler::Start (or co_await it in another routine); an unstarted Routine destroys its frame.
/// Take every parameter by value: a reference parameter bound to a temporary, and the captures of a
/// lambda coroutine, dangle after the first suspension. A member-function routine keeps `this`: its
/// object must outlive it (a component's routines stop when the component goes).
class Routine {
public:
    /// What a routine is waiting for after a suspension; read by the scheduler.
    enum class Wait : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, Routine, Child };

    /// The coroutine promise: records what the routine awaits and any escaping exception.
    struct promise_type {
        Wait wait = Wait::None;                     ///< what the last suspension waits for
        float seconds = 0.0f;                       ///< for Wait::Seconds: scaled seconds to wait
        RoutineHandle target;                       ///< for Wait::Routine: the awaited routine
        std::coroutine_handle<promise_type> child;  ///< for Wait::Child: the child to start, owned here
        std::exception_ptr error;                   ///< an exception that escaped the body, delivered later

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type() {
            if (child) child.destroy();
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Kept, never rethrown here: rethrowing lets the compiler free the frame while the scheduler
        // still holds it.
        void unhandled_exception() noexcept { error = std::current_exception(); }

        auto await_transform(NextFrame) noexcept { return Suspend{this, Wait::NextFrame}; }
        auto await_transform(EndOfFrame) noexcept { return Suspend{this, Wait::EndOfFrame}; }
        auto await_transform(WaitForSeconds w) noexcept {
            seconds = w.seconds;
            return Suspend{this, Wait::Seconds};
        }
        auto await_transform(RoutineHandle h) noexcept {
            target = h;
            return Suspend{this, Wait::Routine};
        }
        auto await_transform(Routine&& r) noexcept {
            child = std::exchange(r.frame, {});
            return Suspend{this, child ? Wait::Child : Wait::NextFrame};
        }
        template <class T>
        void await_transform(T&&) {
            static_assert(sizeof(T) == 0,
                          "a routine can await only NextFrame{}, EndOfFrame{}, WaitForSeconds{s}, a "
                          "RoutineHandle or a Routine rvalue (write co_await std::move(routine))");
        }

    private:
        struct Suspend {
            promise_type* promise;
            Wait kind;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept { promise->wait = kind; }
            void await_resume() const noexcept { promise->wait = Wait::None; }
        };
    };

    using Frame = std::coroutine_handle<promise_type>;

    /// An empty routine; starting it starts nothing.
    Routine() = default;
    Routine(Routine&& other) noexcept : frame(std::exchange(other.frame, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            frame = std::exchange(other.frame, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// True when this value still holds an unstarted frame.
    explicit operator bool() const noexcept { return static_cast<bool>(frame); }

    /// Gives up ownership of the frame (the scheduler takes it over); leaves this Routine empty.
    Frame Release() noexcept { return std::exchange(frame, {}); }

private:
    explicit Routine(Frame f) noexcept : frame(f) {}
    void Reset() noexcept {
        if (frame) std::exchange(frame, {}).destroy();
    }

    Frame frame;
};

}  // namespace spool
