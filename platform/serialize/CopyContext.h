#pragma once
// The mapping from originals to copies while Instantiate copies fields.
#include <unordered_map>

#include "platform/core/Object.h"

namespace spool {

/// Maps every object, transform and component of the copied tree to its copy; anything else
/// maps to itself, so references out of the copied tree keep their target.
class CopyContext {
public:
    explicit CopyContext(const std::unordered_map<const Object*, Object*>& copies) : copies_(copies) {}
    /// The copy of `original` when it lies inside the copied tree, else `original` itself.
    Object* Remap(Object* original) const {
        auto it = copies_.find(original);
        return it == copies_.end() ? original : it->second;
    }

private:
    const std::unordered_map<const Object*, Object*>& copies_;
};

}  // namespace spool
