#pragma once
// Whether a bend or twist stops at its bounds.

#include "platform/serialize/EnumName.h"

namespace spool {

/// `Unlimited` deforms the whole mesh with the same rate; `Limited` only between the bounds.
enum class BoundsMode { Unlimited = 0, Limited = 1 };

inline std::span<const EnumName<BoundsMode>> EnumNames(BoundsMode) {
    static constexpr EnumName<BoundsMode> names[] = {{BoundsMode::Unlimited, "Unlimited"}, {BoundsMode::Limited, "Limited"}};
    return names;
}

}  // namespace spool
