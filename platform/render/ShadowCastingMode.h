/*
 * Defines the shadow modes of a renderer and the table that pairs each with its text name.
 */
#pragma once
#include <span>

#include "platform/serialize/EnumName.h"

namespace spool {

/// Whether a renderer throws a shadow under the scene's light.
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// The argument's value is unused; its type picks the overload. The table is static, so the
// returned span stays valid.
inline std::span<const EnumName<ShadowCastingMode>> EnumNames(ShadowCastingMode) {
    static constexpr EnumName<ShadowCastingMode> names[] = {{ShadowCastingMode::Off, "Off"},
                                                            {ShadowCastingMode::On, "On"},
                                                            {ShadowCastingMode::TwoSided, "TwoSided"},
                                                            {ShadowCastingMode::ShadowsOnly, "ShadowsOnly"}};
    return names;
}

}  // namespace spool
