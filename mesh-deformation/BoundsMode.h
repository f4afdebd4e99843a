#pragma once
// Whether a bend or twist stops at its bounds.

namespace spool {

/// `Unlimited` deforms the whole mesh with the same rate; `Limited` only between the bounds.
enum class BoundsMode { Unlimited = 0, Limited = 1 };

}  // namespace spool
