#pragma once
// Named states playing clips, switched by bool and trigger parameters.
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/serialize/EnumName.h"
#include "platform/serialize/Fields.h"
#include "platform/ui/AnimationClip.h"

namespace spool {

/// A state of an animator: a name and the clip it plays (none: holds the pose).
struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;

    void describe(Fields& f) {
        f("name", name);
        f("clip", clip);
        f("speed", speed);
    }
};

/// How a condition tests its parameter.
enum class AnimatorConditionMode { If, IfNot, Trigger };

inline std::span<const EnumName<AnimatorConditionMode>> EnumNames(AnimatorConditionMode) {
    static constexpr EnumName<AnimatorConditionMode> names[] = {{AnimatorConditionMode::If, "If"},
                                                                {AnimatorConditionMode::IfNot, "IfNot"},
                                                                {AnimatorConditionMode::Trigger, "Trigger"}};
    return names;
}

/// A test on a parameter: a bool that must be true (If) or false (IfNot), or a trigger that
/// must be set (it is used up when the transition is taken).
struct AnimatorCondition {
    using Mode = AnimatorConditionMode;
    std::string parameter;
    Mode mode = Mode::If;

    void describe(Fields& f) {
        f("parameter", parameter);
        f("mode", mode);
    }
};

/// A switch from state `from` ("" = from any other state) to `to` when every condition
/// holds; with `hasExitTime` only once the current clip has played to its end.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;

    void describe(Fields& f) {
        f("from", from);
        f("to", to);
        f("conditions", conditions);
        f("hasExitTime", hasExitTime);
    }
};

/// Plays the clip of its current state on its object every frame. The first state (or
/// `defaultState`) plays at start; after each advance of time the first transition whose
/// conditions hold is taken. Unknown parameters read false; unknown state names are
/// ignored with a warning.
class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;

    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { triggers_.insert(name); }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

    /// Switches to the named state at once, from its start.
    void Play(const std::string& stateName);
    /// The current state's name ("" before the first frame without a state).
    const std::string& currentState() const { return current_; }
    /// Seconds played in the current state.
    float stateTime() const { return time_; }

    /// Moves time on by `deltaTime` seconds, takes a transition if one holds and applies the pose.
    void Advance(float deltaTime);
    void Update() override;
    void describe(Fields& fields) override;

private:
    const AnimatorState* FindState(const std::string& name) const;
    bool Holds(const AnimatorTransition& transition) const;
    void Enter(const std::string& name);
    void TakeTransitions();
    void ApplyPose();

    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    std::string current_;
    float time_ = 0;
};

}  // namespace spool
