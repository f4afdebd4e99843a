/*
 * Runs a state machine that plays one clip at a time. Update passes the frame's time to Advance,
 * which enters a first state or moves the current one on, then lets TakeTransitions switch. The
 * current state is kept by name and looked up through FindState at each use, so editing `states`
 * leaves no dangling pointer. Enter is where that name changes, and it restarts time_ with it.
 */
#include "platform/ui/Animator.h"
#include "platform/serialize/Fields.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace spool {

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

const AnimatorState* Animator::FindState(const std::string& name) const {
    for (const AnimatorState& state : states)
        if (state.name == name) return &state;
    return nullptr;
}

void Animator::Enter(const std::string& name) {
    current_ = name;
    time_ = 0;
}

// Poses the object at once instead of waiting for the next Advance. An unknown name leaves the
// current state and its time as they were.
void Animator::Play(const std::string& stateName) {
    if (!FindState(stateName)) {
        Log::Warning(Log::Format("Animator on '{0}': no state named '{1}'", gameObject()->name, stateName));
        return;
    }
    Enter(stateName);
    ApplyPose();
}

bool Animator::Holds(const AnimatorTransition& transition) const {
    // An empty `from` matches every state but the target itself; otherwise such a transition would
    // keep restarting its own target while its conditions hold.
    if (transition.from.empty() ? transition.to == current_ : transition.from != current_) return false;
    if (transition.hasExitTime) {
        const AnimatorState* state = FindState(current_);
        // time_ already includes the state's speed, so a 1 s clip at speed 2 is done after half a
        // second. It is not wrapped for looping clips, which therefore pass this test once the
        // first round is over. A state without a clip passes at once.
        if (state && state->clip && time_ < state->clip->length()) return false;
    }
    for (const AnimatorCondition& c : transition.conditions) {
        switch (c.mode) {
            case AnimatorCondition::Mode::If:
                if (!GetBool(c.parameter)) return false;
                break;
            case AnimatorCondition::Mode::IfNot:
                if (GetBool(c.parameter)) return false;
                break;
            case AnimatorCondition::Mode::Trigger:
                if (!IsTriggerSet(c.parameter)) return false;
                break;
        }
    }
    return true;
}

void Animator::TakeTransitions() {
    for (const AnimatorTransition& transition : transitions) {
        // List order is priority. The target is checked before any trigger is erased, so a
        // transition to an unknown state uses up nothing.
        if (!Holds(transition) || !FindState(transition.to)) continue;
        for (const AnimatorCondition& c : transition.conditions)
            if (c.mode == AnimatorCondition::Mode::Trigger) triggers_.erase(c.parameter);
        Enter(transition.to);
        // One switch per call: a chain of transitions takes one Advance for each step.
        return;
    }
}

void Animator::ApplyPose() {
    const AnimatorState* state = FindState(current_);
    if (state && state->clip) state->clip->Apply(*gameObject(), time_);
}

void Animator::Advance(float deltaTime) {
    if (current_.empty()) {
        const std::string& first =
            defaultState.empty() && !states.empty() ? states.front().name : defaultState;
        // With no state to enter, current_ stays empty and the next Advance tries again.
        if (!FindState(first)) return;
        Enter(first);
    } else {
        const AnimatorState* state = FindState(current_);
        time_ += deltaTime * (state ? state->speed : 1.0f);
        // The state being left shows its pose at this time first, so a clip that ends in
        // this frame reaches its last key.
        ApplyPose();
    }
    const std::string before = current_;
    TakeTransitions();
    if (current_ != before) ApplyPose();
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

void Animator::describe(Fields& f) {
    f("states", states);
    f("transitions", transitions);
    f("defaultState", defaultState);
}

}  // namespace spool
