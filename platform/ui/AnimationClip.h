#pragma once
// Timed property tracks applied to a UI object and its children.
#include <span>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Geometry.h"
#include "platform/serialize/EnumName.h"
#include "platform/serialize/Fields.h"

namespace spool {

class GameObject;

/// The properties a clip can animate. Colour goes to the Graphic (Image or Text) of the
/// target; Active switches the target on when the value's x is above 0.5.
enum class AnimatedProperty {
    AnchoredPosition,
    SizeDelta,
    LocalPosition,
    LocalScale,
    LocalEulerAngles,
    Color,
    Active,
};

inline std::span<const EnumName<AnimatedProperty>> EnumNames(AnimatedProperty) {
    static constexpr EnumName<AnimatedProperty> names[] = {
        {AnimatedProperty::AnchoredPosition, "AnchoredPosition"},
        {AnimatedProperty::SizeDelta, "SizeDelta"},
        {AnimatedProperty::LocalPosition, "LocalPosition"},
        {AnimatedProperty::LocalScale, "LocalScale"},
        {AnimatedProperty::LocalEulerAngles, "LocalEulerAngles"},
        {AnimatedProperty::Color, "Color"},
        {AnimatedProperty::Active, "Active"}};
    return names;
}

/// One key: a time in seconds and a value (unused components are ignored).
struct AnimationKey {
    float time = 0;
    Vector4 value{0};

    void describe(Fields& f) {
        f("time", time);
        f("value", value);
    }
};

/// One animated property of one object, found by `path` below the animator's object
/// ("" is the object itself, "Hand/Finger" a grandchild), interpolated linearly between keys
/// and held at the first and last key outside them.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalScale;
    std::vector<AnimationKey> keys;

    Vector4 Evaluate(float time) const;
    void describe(Fields& f) {
        f("path", path);
        f("property", property);
        f("keys", keys);
    }
};

/// An animation clip asset: tracks sampled at a time; a looping clip wraps its time.
class AnimationClip : public Asset {
public:
    std::vector<AnimationTrack> tracks;
    bool loop = false;

    /// The clip's content, for asset files.
    void describe(Fields& f) {
        f("tracks", tracks);
        f("loop", loop);
    }
    /// The time of the last key of any track.
    float length() const;
    /// Writes every track's value at `time` to the objects below `root`. Tracks whose path
    /// finds no object or whose target lacks the component are skipped.
    void Apply(GameObject& root, float time) const;
};

}  // namespace spool
