#pragma once
// Writes object trees as JSON: the saving form (ids, defaults left out) or the dump form.
#include <span>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/serialize/Json.h"

namespace spool {

/// The shared walk of SceneWriter and StateDump.
class TreeWriter {
public:
    enum class Form {
        /// Loadable: references as {"ref": id} (ids only where referenced), defaults left out.
        Save,
        /// Everything described, references as object paths ("Level/Line 1", "Level/Line 1#Line").
        Dump,
    };

    explicit TreeWriter(Form form) : form_(form) {}
    /// The roots as a JSON array of objects; on failure (Save form only) sets `error`.
    Json WriteObjects(std::span<const GameObject* const> roots, std::string& error);

private:
    Form form_;
};

/// Euler angles as files keep them: rounded to 1/10000 degree, so a saved file reads back to
/// the same text (the quaternion in between would otherwise add noise in the last digits).
Vector3 FileEulerAngles(const Quaternion& rotation);

}  // namespace spool
