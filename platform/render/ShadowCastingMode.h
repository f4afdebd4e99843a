#pragma once

namespace spool {

/// Whether a renderer throws a shadow under the scene's light.
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

}  // namespace spool
