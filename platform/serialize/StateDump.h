#pragma once
// The state dump of object trees: every described field, references as object paths.
#include <span>

#include "platform/core/GameObject.h"
#include "platform/serialize/Json.h"

namespace spool {

class Runtime;

/// JSON of live objects for inspection and scenario checks (`spool sim --dump`). Same shape as
/// a scene file but complete: every key and described field, "enabled" on each component, and
/// references as paths: "Level/Line 1" for an object or transform, "Level/Line 1#Line" for a
/// component (the first named one's path when names repeat).
class StateDump {
public:
    /// The roots and their subtrees as a JSON array of objects.
    static Json Objects(std::span<const GameObject* const> roots);
    /// Every loaded root of the runtime (persistent ones last).
    static Json Scene(const Runtime& runtime);
};

}  // namespace spool
