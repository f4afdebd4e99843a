/*
 * Samples keyed tracks at one moment and writes the results into live objects. Apply settles the
 * time once, wrapping it for a looping clip, then for each track resolves the path from the root,
 * evaluates the keys and lets ApplyValue choose the field to set. Paths and components are looked
 * up again on every call; nothing is kept between calls.
 */
#include "platform/ui/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace spool {
namespace {

GameObject* FindTarget(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    Transform* t = root.transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

void ApplyValue(GameObject& target, AnimatedProperty property, const Vector4& v) {
    Transform* t = target.transform();
    switch (property) {
        case AnimatedProperty::AnchoredPosition:
            if (auto* r = target.GetComponent<RectTransform>()) r->anchoredPosition = Vector2(v);
            break;
        case AnimatedProperty::SizeDelta:
            if (auto* r = target.GetComponent<RectTransform>()) r->sizeDelta = Vector2(v);
            break;
        case AnimatedProperty::LocalPosition:
            t->SetLocalPosition(Vector3(v));
            break;
        case AnimatedProperty::LocalScale:
            t->SetLocalScale(Vector3(v));
            break;
        case AnimatedProperty::LocalEulerAngles:
            t->SetLocalEulerAngles(Vector3(v));
            break;
        case AnimatedProperty::Color:
            if (auto* g = target.GetComponent<Graphic>()) g->color = Color(v.x, v.y, v.z, v.w);
            break;
        case AnimatedProperty::Active:
            // Apply may run every frame, so SetActive is called just when the state really
            // changes.
            if (target.activeSelf() != (v.x > 0.5f)) target.SetActive(v.x > 0.5f);
            break;
    }
}

}  // namespace

Vector4 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return Vector4(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly after `time`. The early returns above ensure that it and a
    // predecessor exist, provided the keys are sorted by time. With keys at 0, 1, 1 and 2, time 1
    // lands on the second key at 1, so a doubled time makes a clean step.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    // Keys at 1 s and 3 s sampled at 1.5 s give 0.5 / 2 = 0.25.
    const float f = span > 0 ? (time - prev->time) / span : 1.0f;
    return prev->value + (next->value - prev->value) * f;
}

float AnimationClip::length() const {
    float end = 0;
    for (const AnimationTrack& track : tracks)
        if (!track.keys.empty()) end = std::max(end, track.keys.back().time);
    return end;
}

void AnimationClip::Apply(GameObject& root, float time) const {
    const float end = length();
    // With a length of 2, time 5 wraps to 1 and time 2 to 0; negative times start at 0. A zero
    // length would make fmod return NaN, hence the check on `end`.
    if (loop && end > 0) time = std::fmod(std::max(time, 0.0f), end);
    for (const AnimationTrack& track : tracks)
        if (GameObject* target = FindTarget(root, track.path))
            ApplyValue(*target, track.property, track.Evaluate(time));
}

}  // namespace spool
