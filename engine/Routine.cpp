/*
 * Runs coroutines in steps by keeping a queue for each kind of wait. A wait reaches Register,
 * which queues the suspended frame; the passes (ResumeFixedStep, ResumeFrame, ResumeEndOfFrame)
 * take out the entries that are due and hand them to Resume, which cleans up once the routine has
 * ended or been stopped. Queues and owner lists share each RoutineState, and its done flag makes
 * the passes skip entries left behind by a stop. Entries are compared with the public clocks and
 * counters, so these must advance between passes.
 */
#include "engine/Routine.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {

std::string OwnerName(const RoutineState& state) {
    if (!state.owner || !state.owner->IsAlive()) return "(engine)";
    return state.owner->gameObject()->name();
}

}  // namespace

// The suspended frame may belong to a routine awaited by another, but the state is that of the
// started one. The queue thus resumes the inner frame directly, and its end leads back to the
// awaiting frame.
void Wait::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState* state = h.promise().state;
    state->scheduler->Register(state, h, *this);
}

RoutineScheduler::~RoutineScheduler() {
    // Frames are destroyed with their states; stop everything so no owner keeps a dangling list.
    for (auto* list : {&frame_, &fixed_, &endOfFrame_})
        for (Entry& e : *list) e.state->done = true;
    for (auto& t : scaled_) t.entry.state->done = true;
    for (auto& t : real_) t.entry.state->done = true;
    for (auto& c : conditions_) c.entry.state->done = true;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.IsValid()) return {};
    auto state = std::make_shared<RoutineState>();
    state->top = std::move(routine);
    state->owner = owner;
    state->scheduler = this;
    // Must be set before the first resume, because a wait finds the scheduler through the promise.
    state->top.handle_.promise().state = state.get();
    auto& list = owner ? owner->routines_ : unowned_;
    state->ownerIndex = list.size();
    list.push_back(state);
    RoutineHandle handle(state);
    // Runs without going through a queue. The routine is already in its list, so it can be stopped
    // during this first stretch, and the returned handle may already read as not running.
    Resume(Entry{state, state->serial, state->top.handle_, 0});
    return handle;
}

void RoutineScheduler::Register(RoutineState* state, std::coroutine_handle<> h, const Wait::Awaiter& wait) {
    // Outdates every earlier entry of this routine, since Resume compares serials.
    ++state->serial;
    Entry e{state->shared_from_this(), state->serial, h, frame};
    switch (wait.kind) {
        case Wait::Kind::Frame: frame_.push_back(std::move(e)); break;
        case Wait::Kind::EndOfFrame: endOfFrame_.push_back(std::move(e)); break;
        case Wait::Kind::FixedStep:
            e.stamp = fixedStep;
            fixed_.push_back(std::move(e));
            break;
        // At scaledTime 10, a wait of 0.5 is due once the clock reads 10.5. The stamp still
        // counts, so a wait of 0 seconds lasts until a later frame.
        case Wait::Kind::Seconds: scaled_.push_back({std::move(e), scaledTime + wait.seconds}); break;
        case Wait::Kind::RealSeconds: real_.push_back({std::move(e), realTime + wait.seconds}); break;
        case Wait::Kind::Until: conditions_.push_back({std::move(e), wait.condition}); break;
    }
}

void RoutineScheduler::Resume(const Entry& e) {
    RoutineState& state = *e.state;
    if (state.done || e.serial != state.serial) return;
    state.running = true;
    e.handle.resume();
    state.running = false;
    if (state.done) {
        // The frame could not be destroyed while it was executing, so Stop and StopAll leave that
        // to this line.
        state.top = Routine();  // stopped from inside itself
    } else if (state.top.IsDone()) {
        Finish(state);
    }
}

void RoutineScheduler::Finish(RoutineState& state) {
    // An exception from an awaited routine is rethrown in the one awaiting it, so only what the
    // outermost routine let through arrives here. It is logged and goes no further.
    if (auto& ex = state.top.handle_.promise().exception) {
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception& error) {
            Log::Error("routine of \"" + OwnerName(state) + "\" failed: " + error.what());
        } catch (...) {
            Log::Error("routine of \"" + OwnerName(state) + "\" failed");
        }
    }
    auto keep = state.shared_from_this();
    state.done = true;
    auto& list = state.owner ? state.owner->routines_ : unowned_;
    if (state.ownerIndex < list.size() && list[state.ownerIndex].get() == &state) {
        // The last entry fills the gap, so removal needs no search but does not keep the order.
        // Removing index 1 of 4 moves entry 3 to index 1, and its ownerIndex must follow.
        list[state.ownerIndex] = std::move(list.back());
        list[state.ownerIndex]->ownerIndex = state.ownerIndex;
        list.pop_back();
    }
    state.top = Routine();
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->done) return;
    auto keep = state;
    // Entries still queued are not searched for; the passes drop them when they see this flag.
    state->done = true;
    auto& list = state->owner ? state->owner->routines_ : unowned_;
    if (state->ownerIndex < list.size() && list[state->ownerIndex] == state) {
        list[state->ownerIndex] = std::move(list.back());
        list[state->ownerIndex]->ownerIndex = state->ownerIndex;
        list.pop_back();
    }
    if (!state->running) state->top = Routine();
}

void RoutineScheduler::StopAll(std::vector<std::shared_ptr<RoutineState>>& owned) {
    // The list is emptied first, so a destructor that stops a sibling while a frame is destroyed
    // finds nothing to remove and cannot disturb the loop.
    auto states = std::move(owned);
    owned.clear();
    for (auto& s : states) {
        if (s->done) continue;
        s->done = true;
        if (!s->running) s->top = Routine();
    }
}

void RoutineScheduler::ResumeList(std::vector<Entry>& list, int64_t now) {
    spare_.clear();
    // Resumed routines may register again at once. The swap lets them append to the list while the
    // old entries are walked in spare_, and both buffers keep their capacity.
    std::swap(list, spare_);
    for (Entry& e : spare_) {
        if (e.state->done) continue;
        if (e.stamp >= now) {
            list.push_back(std::move(e));  // registered in this very frame or step: next time
            continue;
        }
        Resume(e);
    }
    spare_.clear();
}

void RoutineScheduler::ResumeFixedStep() {
    ResumeList(fixed_, fixedStep);
}

void RoutineScheduler::ResumeFrame() {
    ResumeList(frame_, frame);

    auto timed = [this](std::vector<TimedEntry>& list, double now) {
        if (list.empty()) return;
        std::vector<TimedEntry> pending = std::move(list);
        list.clear();
        for (TimedEntry& t : pending) {
            if (t.entry.state->done) continue;
            if (t.entry.stamp >= frame || now < t.until) {
                list.push_back(std::move(t));
                continue;
            }
            Resume(t.entry);
        }
    };
    timed(scaled_, scaledTime);
    timed(real_, realTime);

    // Stamps are not compared here, so a condition registered by a routine resumed earlier in this
    // same call is already checked. One registered during the loop below waits for the next call.
    if (!conditions_.empty()) {
        std::vector<ConditionEntry> pending = std::move(conditions_);
        conditions_.clear();
        for (ConditionEntry& c : pending) {
            if (c.entry.state->done) continue;
            bool met = false;
            try {
                met = c.condition();
            } catch (const std::exception& error) {
                Log::Error("wait condition of \"" + OwnerName(*c.entry.state) + "\" failed: " + error.what());
                // A condition that throws would do so every frame, so its routine is ended instead
                // of queued again.
                Stop(c.entry.state);
                continue;
            }
            if (!met) {
                conditions_.push_back(std::move(c));
                continue;
            }
            Resume(c.entry);
        }
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    // Passing frame + 1 lets entries of the current frame through: in frame 7 a stamp of 7 is
    // below 8. A routine that waits for the end of frame again during the pass lands in the new
    // list and runs next time.
    ResumeList(endOfFrame_, frame + 1);
}

size_t RoutineScheduler::WaitingCount() const {
    size_t n = 0;
    // Stopped routines stay queued until the next pass, so they are left out of the count.
    for (auto* list : {&frame_, &fixed_, &endOfFrame_})
        for (const Entry& e : *list) n += !e.state->done;
    for (auto& t : scaled_) n += !t.entry.state->done;
    for (auto& t : real_) n += !t.entry.state->done;
    for (auto& c : conditions_) n += !c.entry.state->done;
    return n;
}
