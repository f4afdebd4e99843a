#include "app/content/StripBuilder.h"

#include <cmath>

#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/RotatePivot.h"
#include "app/content/Palette.h"
#include "app/content/PartMeshes.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace spool {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

/// A rotation from the images of the x, y and z axes.
Quaternion FromAxes(const Vector3& x, const Vector3& y, const Vector3& z) {
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

/// Flat-layout frame of a bend: x towards the part beyond, y towards the camera at a first
/// fold and into the board at a second one (the first hinge's turn brings it to face the
/// camera), z along the crease.
Quaternion BendRotation(bool right, bool nested, float turn) {
    const Vector3 x{right ? 1.0f : -1.0f, 0, 0};
    const Vector3 y{0, 0, nested ? 1.0f : -1.0f};
    // A turn of β is a turn about the bend's own y (which faces the camera) by −β: β = −45
    // gives the right bend (315, 90, 270), whose folded flap runs up the board.
    return FromAxes(x, y, glm::cross(x, y)) * math::Euler(0, -turn, 0);
}

GameObject* AddObject(GameObject& parent, const std::string& name) {
    return parent.AddChild(GameObject::CreateDetached(name));
}

/// Face and back from the palette; empty slots when the palette is not loaded.
std::vector<std::shared_ptr<Material>> PartMaterials(LineColor color) {
    auto& library = AssetLibrary::Global();
    return {library.Find<Material>(Palette::FaceName(color)),
            library.Find<Material>(Palette::BackName(color))};
}

std::shared_ptr<Mesh> PartMesh(int length) {
    auto& library = AssetLibrary::Global();
    if (auto mesh = library.Find<Mesh>(PartMeshes::NameOf(length))) return mesh;
    auto mesh = PartMeshes::Make(length);
    library.Add(mesh);
    return mesh;
}

PartType TypeOf(bool joinedLeft, bool joinedRight) {
    if (joinedLeft && joinedRight) return PartType::Middle;
    if (joinedLeft || joinedRight) return joinedRight ? PartType::Start : PartType::End;
    return PartType::TwoEnded;
}

/// A flat part at `x` along the strip, `length` long, drawn by a deformable.
Deformable* AddPart(GameObject& strip, const std::string& name, float x, int length, LineColor color,
                    PartType type) {
    GameObject* part = AddObject(strip, name);
    part->transform()->SetLocalPosition({x, 0, 0});
    auto* base = part->AddComponent<LineBase>();
    base->length = length;
    base->MyColor = color;
    base->MyType = type;
    part->AddComponent<MeshFilter>()->SetSharedMesh(PartMesh(length));
    part->AddComponent<MeshRenderer>()->SetSharedMaterials(PartMaterials(color));
    auto* deformable = part->AddComponent<Deformable>();
    // Strips are few and always on the board; culling would freeze a strip the render pass
    // has not seen yet.
    deformable->cullingMode = CullingMode::AlwaysUpdate;
    return deformable;
}

/// The touch collider of a hinge: a box over the part beyond it, tagged "PivotCollider".
GameObject* AddCollider(GameObject& hinge, const std::string& name, float centreX, float length) {
    GameObject* collider = AddObject(hinge, name);
    collider->tag = "PivotCollider";
    auto* box = collider->AddComponent<BoxCollider>();
    box->center = {centreX, 0, 0};
    box->size = {length, StripBuilder::kColliderWidth, StripBuilder::kColliderDepth};
    return collider;
}

struct Crease {
    GameObject* bend = nullptr;
    GameObject* hinge = nullptr;
    GameObject* collider = nullptr;
};

/// Bend, axis, fold mark, hinge and collider of one crease, authored with the hinge flat.
Crease AddCrease(GameObject& parent, const std::string& tag, bool right, bool nested, float creaseX,
                 const FoldSpec& fold, float lengthBeyond) {
    Crease c;
    c.bend = AddObject(parent, "Bend" + tag);
    c.bend->transform()->SetPosition({creaseX, 0, StripBuilder::kMidPlane});
    c.bend->transform()->SetRotation(BendRotation(right, nested, fold.turn));
    GameObject* axis = AddObject(*c.bend, "Axis" + tag);
    axis->transform()->SetLocalEulerAngles({0, 180, 90});
    auto* bend = c.bend->AddComponent<BendDeformer>();
    bend->angle = 180;
    bend->factor = 1;
    bend->mode = BoundsMode::Limited;
    bend->bottom = 0;
    bend->top = StripBuilder::kTop;
    bend->axis = axis->transform();
    c.bend->AddComponent<MeshFilter>()->SetSharedMesh(AssetLibrary::Global().Find<Mesh>("FoldMark"));
    auto* mark = c.bend->AddComponent<MeshRenderer>();
    mark->SetSharedMaterial(AssetLibrary::Global().Find<Material>("FoldMark"));
    mark->SetEnabled(false);  // a fold mark shows only on an unfolded hinge

    c.hinge = AddObject(*c.bend, "Hinge" + tag);
    c.hinge->transform()->SetLocalPosition({StripBuilder::kTop / 2, StripBuilder::kRadius, 0});
    auto* pivot = c.hinge->AddComponent<RotatePivot>();
    pivot->useDefault = false;
    pivot->newTransformShift = StripBuilder::ShiftFor(lengthBeyond, fold.turn);
    c.collider = AddCollider(*c.hinge, "Collider" + tag, right ? fold.length / 2.0f : -fold.length / 2.0f,
                             static_cast<float>(fold.length));
    // The collider lies along the strip while the hinge is flat, whatever the crease's turn.
    c.collider->transform()->SetRotation(math::Identity());
    return c;
}

std::string CheckLength(int length, const std::string& field) {
    if (length < PartMeshes::kMinLength || length > PartMeshes::kMaxLength)
        return field + ": a part is 1 to 12 units long, got " + std::to_string(length);
    return {};
}

std::string CheckSide(const std::vector<FoldSpec>& folds, const std::string& side) {
    if (folds.size() > 2) return side + ": at most two folds per side, got " + std::to_string(folds.size());
    for (size_t i = 0; i < folds.size(); ++i) {
        const std::string field = side + "[" + std::to_string(i) + "]";
        if (auto e = CheckLength(folds[i].length, field + ".length"); !e.empty()) return e;
        if (!(std::fabs(folds[i].turn) < 90)) return field + ".turn: a crease turns less than 90 degrees";
    }
    return {};
}

float SumFrom(const std::vector<FoldSpec>& folds, size_t first) {
    float sum = 0;
    for (size_t i = first; i < folds.size(); ++i) sum += static_cast<float>(folds[i].length);
    return sum;
}

/// The parts and creases of one side, outwards from the root.
void BuildSide(GameObject& strip, Deformable& root, const StripSpec& spec, bool right) {
    const auto& folds = right ? spec.right : spec.left;
    const std::string side = right ? "R" : "L";
    std::vector<BendDeformer*> bends;
    std::vector<GameObject*> hinges;
    Deformable* neighbour = &root;
    GameObject* parent = &strip;
    float creaseX = right ? static_cast<float>(spec.rootLength) : 0.0f;
    for (size_t k = 0; k < folds.size(); ++k) {
        const FoldSpec& fold = folds[k];
        const std::string tag = side + std::to_string(k);
        Crease crease = AddCrease(*parent, tag, right, k > 0, creaseX, fold, SumFrom(folds, k));
        auto* bend = crease.bend->GetComponent<BendDeformer>();
        bends.push_back(bend);
        // Beyond a turned crease the neighbour's corner would poke out unless it bends too.
        if (fold.turn != 0) neighbour->AddDeformer(bend, true);
        const float length = static_cast<float>(fold.length);
        const float partX = right ? creaseX : creaseX - length;
        const bool tip = k + 1 == folds.size();
        Deformable* part = AddPart(strip, "Part" + tag, partX, fold.length, spec.color,
                                   tip ? PartType::End : PartType::Middle);
        for (BendDeformer* b : bends) part->AddDeformer(b, true);
        hinges.push_back(crease.hinge);
        neighbour = part;
        parent = crease.collider;
        creaseX += right ? length : -length;
    }
    // Authored flat, folded last: a nested crease's pose is laid out under a flat hinge.
    for (GameObject* hinge : hinges) hinge->transform()->SetLocalEulerAngles({0, 0, 180});
}

void AddPeelCurve(GameObject& strip, float leftmostX) {
    GameObject* peel = AddObject(strip, "PeelCurve");
    peel->transform()->SetLocalPosition({leftmostX - 4, 0, 0});
    peel->transform()->SetLocalEulerAngles({0, 90, 270});
    peel->transform()->SetLocalScale({1, 1, 3});
    // Lifts the strip by 1.2 from its left end, easing to nothing over 0.9 of the ramp.
    peel->AddComponent<CurveDisplaceDeformer>()->curve = AnimationCurve::EaseInOut(0, 1.2f, 0.9f, 0);
}

}  // namespace

float StripBuilder::ShiftFor(float lengthBeyond, float turn) {
    const float b = std::fabs(turn) * kDegrees;
    return lengthBeyond * std::cos(b) + 0.5f * std::sin(b);
}

std::string StripBuilder::Check(const StripSpec& spec) {
    if (auto e = CheckLength(spec.rootLength, "rootLength"); !e.empty()) return e;
    if (auto e = CheckSide(spec.right, "right"); !e.empty()) return e;
    return CheckSide(spec.left, "left");
}

StripBuild StripBuilder::Build(const StripSpec& spec) {
    StripBuild out;
    out.error = Check(spec);
    if (!out.ok()) return out;
    const bool hasRight = !spec.right.empty(), hasLeft = !spec.left.empty();
    auto strip = GameObject::CreateDetached(LineColorName(spec.color));
    strip->tag = "Line";
    auto* line = strip->AddComponent<Line>();
    line->MyColor = spec.color;
    line->length = spec.rootLength;

    Deformable* root = AddPart(*strip, "Root", 0, spec.rootLength, spec.color, TypeOf(hasLeft, hasRight));
    line->Root = root->gameObject();
    GameObject* rootHinge = AddObject(*root->gameObject(), "RootHinge");
    rootHinge->transform()->SetLocalPosition({static_cast<float>(spec.rootLength), 0, kMidPlane});
    rootHinge->AddComponent<RotatePivot>()->Folded = false;  // a root hinge never moves
    AddCollider(*rootHinge, "RootCollider", -spec.rootLength / 2.0f, static_cast<float>(spec.rootLength));

    BuildSide(*strip, *root, spec, true);
    BuildSide(*strip, *root, spec, false);
    AddPeelCurve(*strip, -SumFrom(spec.left, 0));
    line->peelOffCurve = strip->transform()->Find("PeelCurve");
    line->fullLength = static_cast<float>(spec.rootLength) + SumFrom(spec.left, 0) + SumFrom(spec.right, 0);

    strip->transform()->SetLocalPosition(spec.position);
    strip->transform()->SetLocalEulerAngles({0, 0, spec.angle});
    out.strip = std::move(strip);
    return out;
}

}  // namespace spool
