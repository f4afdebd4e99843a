/*
 * Defines nine text placements and the table that pairs each with its text name.
 */
#pragma once
#include <span>

#include "platform/serialize/EnumName.h"

namespace spool {

/// Horizontal and vertical placement of text in its rectangle.
enum class TextAnchor {
    // Values run row by row in threes: MiddleRight is 5, so 5 / 3 gives row 1 and 5 % 3 gives
    // column 2.
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The unnamed argument only selects this overload by type.
inline std::span<const EnumName<TextAnchor>> EnumNames(TextAnchor) {
    static constexpr EnumName<TextAnchor> names[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
    return names;
}

}  // namespace spool
