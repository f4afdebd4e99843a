#pragma once
// The first-run tutorial: which hinge the player may move at each stage.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace spool {

class RotatePivot;

/// A tutorial of one level: the hinges to move, one per stage, in order. While one runs
/// (`instance` set) only the current stage's hinge may move.
class Tutorial : public Component {
public:
    /// The hinges to move, one per stage.
    std::vector<Ref<RotatePivot>> pivotsQueue;
    /// The current stage.
    int stage = 0;

    static Ref<Tutorial> instance;  ///< the running tutorial, empty when none runs

    void Initialize();
    void OnDestroy() override;
    void describe(Fields& f) override;

    /// A tutorial runs.
    static bool IsHere();
    /// True when no tutorial runs; otherwise only for the current stage's hinge.
    static bool CanDo(const RotatePivot* pivot);
    /// Goes to the next stage.
    void IncreaseStage();
    /// Shows the current stage, or ends the tutorial when no stage is left.
    void StartNewStage();
};

}  // namespace spool
