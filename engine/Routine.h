#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class Component;
class RoutineScheduler;
struct RoutineState;

// A stepwise routine: a coroutine that waits frames, fixed steps or seconds and then goes on.
//
//   Routine Blink() {
//       while (true) {
//           co_await Wait::Seconds(0.5f);
//           Toggle();
//       }
//   }
//   StartRoutine(Blink());              // runs at once up to its first wait
//   co_await OtherRoutine();            // inside a routine: runs the other to its end
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                    auto next = h.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool IsValid() const { return static_cast<bool>(handle_); }
    bool IsDone() const { return !handle_ || handle_.done(); }

    // Awaiting a routine from another runs it at once; the awaiting routine goes on when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        handle_.promise().state = parent.promise().state;
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
    }

private:
    friend class RoutineScheduler;
    Handle handle_;
};

// The book-keeping of one started routine; the scheduler and the owner share it.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine top;
    Component* owner = nullptr;      // null for routines the engine runs itself
    RoutineScheduler* scheduler = nullptr;
    uint32_t serial = 0;             // raised at every wait; stale queue entries are skipped
    bool done = false;
    bool running = false;
    size_t ownerIndex = 0;           // position in the owner's list
};

// Names a started routine so it can be stopped; reads as not running once it ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool IsRunning() const {
        auto s = state_.lock();
        return s && !s->done;
    }
    std::shared_ptr<RoutineState> State() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

// What a routine can wait for.
namespace Wait {

enum class Kind { Frame, EndOfFrame, FixedStep, Seconds, RealSeconds, Until };

struct Awaiter {
    Kind kind;
    double seconds = 0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Until the next frame, after the frame callbacks.
inline Awaiter Frame() { return {Kind::Frame, 0, {}}; }
// Until the end of this frame, after drawing.
inline Awaiter EndOfFrame() { return {Kind::EndOfFrame, 0, {}}; }
// Until after the next fixed step.
inline Awaiter FixedStep() { return {Kind::FixedStep, 0, {}}; }
// Scaled game seconds (stop while the time scale is 0).
inline Awaiter Seconds(double s) { return {Kind::Seconds, s, {}}; }
// Real seconds, whatever the time scale.
inline Awaiter RealSeconds(double s) { return {Kind::RealSeconds, s, {}}; }
// g++ 12 destroys a temporary closure twice when it is made inside a co_await expression. A
// condition that captures something with a destructor (a string, a Ref, a function) must
// therefore be named before the co_await: `auto ready = [name] {...}; co_await Wait::Until(ready);`.
// Closures capturing only pointers, numbers or `this` may stay inline.
template <class F>
constexpr bool SafeInCoAwait = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;

// Checked once a frame, after the frame callbacks.
template <class F>
Awaiter Until(F&& condition) {
    static_assert(SafeInCoAwait<F>, "name this condition before the co_await (see Wait::SafeInCoAwait)");
    return {Kind::Until, 0, std::function<bool()>(std::forward<F>(condition))};
}
template <class F>
Awaiter While(F&& condition) {
    static_assert(SafeInCoAwait<F>, "name this condition before the co_await (see Wait::SafeInCoAwait)");
    return {Kind::Until, 0, [c = std::function<bool()>(std::forward<F>(condition))] { return !c(); }};
}

}  // namespace Wait

// Holds the waiting routines of one world and resumes them at their points of the frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts a routine for an owner (may be null) and runs it up to its first wait.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(const std::shared_ptr<RoutineState>& state);
    // Stops every routine of the owner (its list is emptied).
    void StopAll(std::vector<std::shared_ptr<RoutineState>>& owned);

    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

    // The clocks and counters waits measure against; kept up to date by the world.
    double scaledTime = 0;
    double realTime = 0;
    int64_t frame = 0;
    int64_t fixedStep = 0;
    size_t WaitingCount() const;

private:
    friend struct Wait::Awaiter;
    struct Entry {
        std::shared_ptr<RoutineState> state;
        uint32_t serial;
        std::coroutine_handle<> handle;
        int64_t stamp;  // the frame or fixed step it was registered in
    };
    struct TimedEntry {
        Entry entry;
        double until;
    };
    struct ConditionEntry {
        Entry entry;
        std::function<bool()> condition;
    };

    void Register(RoutineState* state, std::coroutine_handle<> h, const Wait::Awaiter& wait);
    void Resume(const Entry& e);
    void Finish(RoutineState& state);
    void ResumeList(std::vector<Entry>& list, int64_t now);

    std::vector<Entry> frame_, fixed_, endOfFrame_, spare_;
    std::vector<TimedEntry> scaled_, real_;
    std::vector<ConditionEntry> conditions_;
    std::vector<std::shared_ptr<RoutineState>> unowned_;
};
