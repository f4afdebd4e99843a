#pragma once
// Gives an inner level of a level template its scripted tutorial.
#include <string>
#include <vector>

namespace spool {

class GameObject;

/// Builds the Tutorial component of an inner level's root from the hinges to move in order.
class TutorialBuilder {
public:
    /// One stage per hinge in `hinges` (objects under `innerRoot` with a RotatePivot): the hand
    /// points at the hinge's touch collider and a highlight ring, hidden until its stage shows
    /// it, lies around it. Returns an error naming the stage without a hinge, or empty.
    static std::string Build(GameObject& innerRoot, const std::vector<GameObject*>& hinges);
};

}  // namespace spool
