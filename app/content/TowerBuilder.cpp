#include "app/content/TowerBuilder.h"

#include <cmath>

#include "Scripts/CurveTower.h"
#include "Scripts/Line.h"
#include "Scripts/RotatePivot.h"
#include "app/content/PartMeshes.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Asset.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace spool {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

/// The lift along the curve's z: up, level over the crossing, down, and nothing from 0.95 on
/// (the deformer reads its last sample at 31/32).
AnimationCurve LiftCurve() {
    AnimationCurve curve;
    curve.AddKey({0, 0, 0, 0});
    curve.AddKey({0.3f, TowerBuilder::kLift, 0, 0});
    curve.AddKey({0.7f, TowerBuilder::kLift, 0, 0});
    curve.AddKey({0.95f, 0, 0, 0});
    return curve;
}

struct TowerStrip {
    GameObject* strip = nullptr;
    RotatePivot* hinge = nullptr;
    std::vector<Deformable*> parts;
    float angle = 0;  // direction of the strip in the inner level, degrees
};

std::string Resolve(const TowerStripSpec& spec, const std::vector<GameObject*>& strips,
                    const TowerBuilder::PlaceFinder& find, const std::string& field, TowerStrip& out) {
    if (spec.strip < 0 || spec.strip >= static_cast<int>(strips.size()))
        return field + ".strip: no strip " + std::to_string(spec.strip) + " in the inner level";
    out.strip = strips[static_cast<size_t>(spec.strip)];
    GameObject* hinge = find(spec.strip, spec.hinge, true);
    out.hinge = hinge ? hinge->GetComponent<RotatePivot>() : nullptr;
    if (!out.hinge) return field + ".hinge: the strip has no hinge \"" + spec.hinge + "\"";
    if (spec.parts.empty()) return field + ".parts: name the parts that pass under the tower";
    for (const std::string& name : spec.parts) {
        GameObject* part = find(spec.strip, name, false);
        Deformable* deformable = part ? part->GetComponent<Deformable>() : nullptr;
        if (!deformable) return field + ".parts: the strip has no part \"" + name + "\"";
        out.parts.push_back(deformable);
    }
    out.angle = out.strip->transform()->localEulerAngles().z;
    return {};
}

/// The curve of `own`, laid along `lifted` and centred on the tower, listed on its parts.
CurveDisplaceDeformer* AddCurve(GameObject& tower, const TowerStrip& own, const TowerStrip& lifted) {
    auto* line = own.strip->GetComponent<Line>();
    GameObject* object =
        tower.AddChild(GameObject::CreateDetached("Curve from " + LineColorName(line->MyColor)));
    const float a = lifted.angle * kDegrees;
    // Snapped so that a strip along an axis gets a clean frame in the written template.
    auto snap = [](float v) { return std::fabs(v) < 1e-6f ? 0.0f : v; };
    const Vector3 along{snap(std::cos(a)), snap(std::sin(a)), 0};
    // z along the lifted strip (its length is the scale), y towards the camera.
    object->transform()->SetLocalPosition(-along * (TowerBuilder::kLiftLength / 2));
    object->transform()->SetLocalRotation(math::LookRotation(along, {0, 0, -1}));
    object->transform()->SetLocalScale({1, 1, TowerBuilder::kLiftLength});
    auto* curve = object->AddComponent<CurveDisplaceDeformer>();
    curve->curve = LiftCurve();
    // After the part's bends: the lift acts on the part where it lies.
    for (Deformable* part : lifted.parts) part->AddDeformer(curve, true);
    return curve;
}

void AddBody(GameObject& tower) {
    auto& library = AssetLibrary::Global();
    tower.AddComponent<MeshFilter>()->SetSharedMesh(library.Find<Mesh>(PartMeshes::kTowerMeshName));
    tower.AddComponent<MeshRenderer>()->SetSharedMaterial(
        library.Find<Material>(TowerBuilder::kMaterialName));
}

}  // namespace

void TowerBuilder::RegisterMaterial(AssetLibrary& library) {
    // Weathered stone: apart from every strip colour, so the tower reads as part of the board.
    auto material = std::make_shared<Material>("Lit", Color(0.58f, 0.53f, 0.49f, 1));
    material->name = kMaterialName;
    library.Add(std::move(material));
}

std::string TowerBuilder::Build(const TowerSpec& spec, GameObject& innerRoot,
                                const std::vector<GameObject*>& strips, const PlaceFinder& find) {
    if (spec.strips.size() != 2)
        return "strips: a tower holds two crossing strips, got " + std::to_string(spec.strips.size());
    std::vector<TowerStrip> held(spec.strips.size());
    for (size_t i = 0; i < spec.strips.size(); ++i)
        if (auto e = Resolve(spec.strips[i], strips, find, "strips[" + std::to_string(i) + "]", held[i]);
            !e.empty())
            return e;
    if (held[0].strip == held[1].strip) return "strips[1].strip: a strip cannot cross itself";

    GameObject* tower = innerRoot.AddChild(GameObject::CreateDetached("Tower"));
    tower->transform()->SetLocalPosition(spec.position);
    auto* box = tower->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2 * kTriggerHalfSide, 2 * kTriggerHalfSide, kTriggerDepth};
    AddBody(*tower);
    auto* curveTower = tower->AddComponent<CurveTower>();
    curveTower->configs.clear();
    curveTower->linesHierarchy.clear();
    for (size_t i = 0; i < held.size(); ++i) {
        PartConfig config;
        config.rotatePivot = held[i].hinge;
        // Each strip's curve lifts the other one: it acts while this strip lies below it.
        config.curve = AddCurve(*tower, held[i], held[1 - i]);
        curveTower->configs.push_back(config);
        curveTower->linesHierarchy.emplace_back(held[i].hinge->gameObject());
    }
    return {};
}

}  // namespace spool
