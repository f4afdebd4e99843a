#pragma once
// The strips the deformation benchmarks run on, shared by the desktop benchmark and the
// browser's: a flat strip mesh, the three steps a strip carries (a fold near its middle, a twist
// over its second half, a peel-off lift), and the 40-part scene of ~16k vertices built from
// components, as the game builds its strips.
//
// At rest the peel curve sits before the parts, so every point is past the curve's end; mid-peel
// it lies over the first units of every part, where the curve lookup runs, as in the frames of a
// peel-off.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/mesh-deformation/StripTarget.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/DeformStep.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "tests/mesh-deformation/RibbonMesh.h"

namespace spool::bench {

/// A flat strip along +x, two vertices across, `segmentsPerUnit` quads per unit of length.
inline std::shared_ptr<Mesh> MakeStrip(int length, int segmentsPerUnit) {
    return testing::MakeRibbon(static_cast<float>(length), length * segmentsPerUnit,
                               "Part" + std::to_string(length));
}

/// Where the peel curve's frame starts along the strips.
inline constexpr float kPeelAtRest = -4.0f;
inline constexpr float kPeelMidway = -1.0f;

/// Part i of the scene: its length in units and its quads per unit (lengths 2–8, 16–64 quads).
inline int SceneLength(int part) {
    return 2 + part % 7;
}
inline int SceneSegmentsPerUnit(int part) {
    return 16 + 8 * ((part * 3) % 7);
}

/// The steps of one part as plain data, in frames placed as a strip's hinges, reel twist and
/// peel curve are.
inline std::vector<DeformStep> StripSteps(float length, float peelAt) {
    DeformStep bend;
    bend.kind = DeformKind::Bend;
    bend.bend = {170, 1, BoundsMode::Limited, 0.1257f, 0};
    const Matrix4x4 bendFrame = math::TRS({length / 2, 0, -0.025f}, math::Euler(270, 0, 0), Vector3(1));
    bend.axisToMesh = bendFrame * math::TRS({}, math::Euler(0, 180, 90), Vector3(1));
    bend.meshToAxis = glm::inverse(bend.axisToMesh);

    DeformStep twist;
    twist.kind = DeformKind::Twist;
    twist.twist = {0, 90, 0, 0.6f, BoundsMode::Limited, true, length, length / 2};
    twist.axisToMesh = math::TRS({0, 0, -0.5f}, math::Euler(0, 90, 0), Vector3(1));
    twist.meshToAxis = glm::inverse(twist.axisToMesh);

    DeformStep curve;
    curve.kind = DeformKind::CurveDisplace;
    curve.curve.hasSamples = true;
    for (int k = 0; k < CurveDisplaceSettings::kSampleCount; ++k) {
        const float t = std::min(1.0f, static_cast<float>(k) / 32.0f / 0.9f);
        curve.curve.samples[k] = 1.2f * (1 - t * t * (3 - 2 * t));
    }
    curve.axisToMesh = math::TRS({peelAt, 0, 0}, math::Euler(0, 90, 270), {1, 1, 3});
    curve.meshToAxis = glm::inverse(curve.axisToMesh);
    return {bend, twist, curve};
}

/// The scene through the components: deformables on objects, deformers with transforms, updated
/// by DeformableSystem::UpdateAll as the frame loop calls it. One twist is shared by every part.
struct StripScene {
    Runtime runtime;
    int vertices = 0;
    TwistDeformer* twist = nullptr;
    std::vector<BendDeformer*> bends;            // one per part
    std::vector<std::shared_ptr<Mesh>> sources;  // the parts' undeformed meshes
    int frame = 0;

    explicit StripScene(int partCount = 40, float peelAt = kPeelAtRest) {
        GameObject* strip = GameObject::Create("Line");
        twist = GameObject::Create("Twist")->AddComponent<TwistDeformer>();
        twist->endAngle = 90;
        twist->factor = 0.6f;
        twist->transform()->SetRotation(math::Euler(0, 90, 0));
        auto* peel =
            GameObject::Create("PeelCurve", strip->transform())->AddComponent<CurveDisplaceDeformer>();
        peel->curve = AnimationCurve::EaseInOut(0, 1.2f, 0.9f, 0);
        peel->transform()->SetLocalPosition({peelAt, 0, 0});
        peel->transform()->SetLocalEulerAngles({0, 90, 270});
        peel->transform()->SetLocalScale({1, 1, 3});
        for (int i = 0; i < partCount; ++i) {
            const int length = SceneLength(i);
            GameObject* go = GameObject::Create("Part", strip->transform());
            go->transform()->SetLocalPosition({0, 1.5f * static_cast<float>(i), 0});
            sources.push_back(MakeStrip(length, SceneSegmentsPerUnit(i)));
            go->AddComponent<StripTarget>()->mesh = sources.back();
            auto* part = go->AddComponent<Deformable>();
            auto* bend = GameObject::Create("Bend", go->transform())->AddComponent<BendDeformer>();
            bend->transform()->SetLocalPosition({static_cast<float>(length) / 2.0f, 0, -0.025f});
            bend->transform()->SetLocalEulerAngles({270, 0, 0});
            bend->angle = 170;
            bend->SetTop(0.1257f);
            bends.push_back(bend);
            part->AddDeformer(bend, true);
            part->AddDeformer(twist, true);
            part->AddDeformer(peel, true);
            vertices += part->GetOriginalMesh()->vertexCount();
        }
    }

    /// The shared twist changes, as in a frame where everything moves: every part updates (an
    /// unchanged part would be skipped).
    void ChangeEverything() { twist->factor = ++frame % 2 ? 0.6f : 0.61f; }

    /// Every fold moves a little, as in the frames of an unfold.
    void MoveEveryFold() {
        const float angle = 170.0f - static_cast<float>(frame++ % 100);
        for (BendDeformer* bend : bends) bend->angle = angle;
    }
};

}  // namespace spool::bench
