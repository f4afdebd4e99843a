#include "app/content/ConstructionKit.h"

#include "Scripts/ControlPoint.h"
#include "Scripts/LengthPoint.h"
#include "Scripts/LevelCreator.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/LineCreator.h"
#include "Scripts/MovePoint.h"
#include "Scripts/Plus.h"
#include "Scripts/RotatePivot.h"
#include "app/content/Palette.h"
#include "app/content/PartMeshes.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Asset.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace spool {

namespace {

constexpr const char* kTileMesh = "HandleTile";

/// Handle colours: the fold-extension handle, its greyed-out look, fold and root editing
/// handles and the length buttons.
struct HandleLook {
    const char* name;
    Color color;
};
constexpr HandleLook kLooks[] = {
    {"HandlePlus", {0.30f, 0.80f, 0.40f, 1}},   {"HandleSpent", {0.55f, 0.55f, 0.55f, 1}},
    {"HandleFold", {0.98f, 0.62f, 0.18f, 1}},   {"HandleRoot", {0.25f, 0.55f, 0.95f, 1}},
    {"HandleButton", {0.95f, 0.95f, 0.92f, 1}}, {"EditorBoard", {0.80f, 0.76f, 0.68f, 1}},
};

/// A unit square in x and y centred on the origin, facing the camera (−z).
std::shared_ptr<Mesh> MakeTile() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = kTileMesh;
    mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Material> Look(const char* name) {
    return AssetLibrary::Global().Find<Material>(name);
}

GameObject* Add(GameObject& parent, const std::string& name, const Vector3& localPosition = Vector3{0}) {
    GameObject* o = parent.AddChild(GameObject::CreateDetached(name));
    o->transform()->SetLocalPosition(localPosition);
    return o;
}

/// A visible tile of `size` with a box collider a little deeper than the tile.
void AddTile(GameObject& o, const Vector2& size, const char* look) {
    o.transform()->SetLocalScale({size.x, size.y, 1});
    o.AddComponent<MeshFilter>()->SetSharedMesh(AssetLibrary::Global().Find<Mesh>(kTileMesh));
    auto* renderer = o.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(Look(look));
    renderer->SetCastShadows(false);
    auto* box = o.AddComponent<BoxCollider>();
    box->size = {1, 1, 0.1f};
}

/// A rotation from the images of the x and y axes.
Quaternion FromAxes(const Vector3& x, const Vector3& y) {
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
}

/// Axis, hinge and collider of a bend whose crease lies `kCreaseOffset` behind it along its x;
/// `midPlaneY` is the mid-plane's height in the bend's own y.
GameObject* AddCrease(GameObject& bendObject, const std::string& tag, float midPlaneY) {
    const float creaseX = -ConstructionKit::kCreaseOffset;
    GameObject* axis = Add(bendObject, "Axis" + tag, {creaseX, midPlaneY, 0});
    axis->transform()->SetLocalEulerAngles({0, 180, 90});
    auto* bend = bendObject.AddComponent<BendDeformer>();
    bend->angle = 0;
    bend->factor = 1;
    bend->mode = BoundsMode::Limited;
    bend->bottom = 0;
    bend->top = ConstructionKit::kTop;
    bend->axis = axis->transform();
    bendObject.AddComponent<MeshFilter>()->SetSharedMesh(AssetLibrary::Global().Find<Mesh>("FoldMark"));
    auto* mark = bendObject.AddComponent<MeshRenderer>();
    mark->SetSharedMaterial(AssetLibrary::Global().Find<Material>("FoldMark"));
    mark->SetEnabled(false);

    GameObject* hinge = Add(bendObject, "Hinge" + tag,
                            {creaseX + ConstructionKit::kTop / 2, midPlaneY + ConstructionKit::kRadius, 0});
    auto* pivot = hinge->AddComponent<RotatePivot>();
    pivot->useDefault = false;
    GameObject* collider = Add(*hinge, "Collider" + tag);
    collider->tag = "PivotCollider";
    collider->AddComponent<BoxCollider>()->size = {1, 1.2f, 0.1f};
    return collider;
}

/// A bend pair for one side: the first bend on the root, the second under the first hinge's
/// collider. Flat layout: first bend y = −z, second bend y = +z (the first hinge's half turn
/// brings it to face the camera), colliders along the strip.
GameObject* MakeBendPair(GameObject& templates, bool right) {
    const std::string side = right ? "R" : "L";
    const Vector3 x{right ? 1.0f : -1.0f, 0, 0};
    GameObject* first = Add(templates, "Bend" + side + "0");
    first->transform()->SetLocalRotation(FromAxes(x, {0, 0, -1}));
    // The bend stands at the handle's height (the board); the mid-plane lies at −0.025 in z,
    // which is +0.025 along the bend's y (−z).
    GameObject* collider0 = AddCrease(*first, side + "0", -ConstructionKit::kMidPlane);
    collider0->transform()->SetRotation(math::Identity());
    GameObject* second = Add(*collider0, "Bend" + side + "1");
    second->transform()->SetRotation(FromAxes(x, {0, 0, 1}));
    GameObject* collider1 = AddCrease(*second, side + "1", ConstructionKit::kMidPlane);
    collider1->transform()->SetRotation(math::Identity());
    return first;
}

GameObject* MakeCatalogue(GameObject& templates) {
    GameObject* catalogue = Add(templates, "FullModel");
    auto& library = AssetLibrary::Global();
    for (int type = 0; type < 4; ++type) {
        for (int length = 1; length <= 8; ++length) {
            GameObject* part = Add(*catalogue, "Part" + std::to_string(length));
            part->AddComponent<MeshFilter>()->SetSharedMesh(library.Find<Mesh>(PartMeshes::NameOf(length)));
            part->AddComponent<MeshRenderer>()->SetSharedMaterials({nullptr, nullptr});
        }
    }
    return catalogue;
}

GameObject* MakeRootHinge(GameObject& templates) {
    GameObject* hinge = Add(templates, "RootHinge", {0, 0, ConstructionKit::kMidPlane});
    hinge->AddComponent<RotatePivot>()->Folded = false;
    GameObject* collider = Add(*hinge, "RootCollider");
    collider->tag = "PivotCollider";
    auto* box = collider->AddComponent<BoxCollider>();
    box->size = {1, 1.2f, 0.1f};
    box->SetEnabled(false);
    return hinge;
}

GameObject* MakeFinalDeformers(GameObject& templates) {
    GameObject* peel = Add(templates, "PeelCurve");
    peel->transform()->SetLocalEulerAngles({0, 90, 270});
    peel->transform()->SetLocalScale({1, 1, 3});
    // Lifts the strip by 1.2 from its left end, easing to nothing over 0.9 of the ramp.
    peel->AddComponent<CurveDisplaceDeformer>()->curve = AnimationCurve::EaseInOut(0, 1.2f, 0.9f, 0);
    return peel;
}

/// A length button under an editing handle.
GameObject* AddButton(GameObject& parent, const std::string& name, const Vector3& at, bool increase,
                      bool root, ControlPoint* rootPoint, const Vector2& size) {
    GameObject* button = Add(parent, name, at);
    AddTile(*button, size, "HandleButton");
    auto* length = button->AddComponent<LengthPoint>();
    length->increaseLength = increase;
    length->rootControl = root;
    length->rootControlPoint = rootPoint;
    return button;
}

GameObject* MakeFoldHandle(GameObject& templates) {
    GameObject* handle = Add(templates, "ControlPoint");
    GameObject* tile = Add(*handle, "Tile", {0, 0, ConstructionKit::kHandleHeight});
    AddTile(*tile, {0.7f, 0.7f}, "HandleFold");
    handle->AddComponent<ControlPoint>();
    // Buttons sit beside the handle across the strip, one size smaller than the handle.
    AddButton(*handle, "+Length", {0, 0.75f, ConstructionKit::kHandleHeight}, true, false, nullptr,
              {0.45f, 0.45f});
    AddButton(*handle, "-Length", {0, -0.75f, ConstructionKit::kHandleHeight}, false, false, nullptr,
              {0.45f, 0.45f});
    return handle;
}

/// The move handle runs along the strip: its y (scaled to the strip's length) is the strip's x.
GameObject* MakeMoveHandle(GameObject& templates) {
    GameObject* move = Add(templates, "MovePoint");
    move->transform()->SetLocalEulerAngles({0, 0, 270});
    auto* box = move->AddComponent<BoxCollider>();
    box->center = {0, 0.5f, -0.03f};
    box->size = {1, 1, 0.2f};
    move->AddComponent<MovePoint>();
    // The root editing handle below the strip's middle, the root buttons at its two ends.
    GameObject* rootHandle = Add(*move, "RootControl", {1.3f, 0.5f, ConstructionKit::kHandleHeight});
    AddTile(*rootHandle, {0.5f, 0.2f}, "HandleRoot");
    auto* point = rootHandle->AddComponent<ControlPoint>();
    point->rotateLine = true;
    AddButton(*move, "-Root", {2.1f, 0, ConstructionKit::kHandleHeight}, false, true, point, {0.45f, 0.3f});
    AddButton(*move, "+Root", {2.1f, 1, ConstructionKit::kHandleHeight}, true, true, point, {0.45f, 0.3f});
    return move;
}

GameObject* MakePlus(GameObject& templates, GameObject* foldHandle, GameObject* leftPair,
                     GameObject* rightPair) {
    GameObject* handle = Add(templates, "Plus");
    auto& library = AssetLibrary::Global();
    const auto tile = library.Find<Mesh>(kTileMesh);
    // The handle's own tile is bent with the folds, so it is a deformable part mesh-sized tile
    // standing at the board; its mesh collider's centre is the handle's origin.
    handle->AddComponent<MeshFilter>()->SetSharedMesh(tile);
    auto* renderer = handle->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(Look("HandlePlus"));
    renderer->SetCastShadows(false);
    handle->AddComponent<MeshCollider>()->sharedMesh = tile;
    handle->AddComponent<Deformable>()->cullingMode = CullingMode::AlwaysUpdate;
    auto* plus = handle->AddComponent<Plus>();
    plus->deactivatedMaterial = Look("HandleSpent");
    plus->controlPoint = foldHandle;
    plus->leftBend = leftPair;
    plus->rightBend = rightPair;
    plus->MyBends.clear();
    return handle;
}

/// The full five-part strip for LineCreator: left end, left fold, centre, right fold, right
/// end, each 2 long, with two bends per side in the verified layout.
GameObject* MakeFullLine(GameObject& templates) {
    GameObject* strip = Add(templates, "FullLine");
    strip->tag = "Line";
    strip->AddComponent<Line>();
    auto& library = AssetLibrary::Global();
    const char* names[] = {"P0", "P1", "P2", "P3", "P4"};
    const float xs[] = {-4, -2, 0, 2, 4};
    for (int i = 0; i < 5; ++i) {
        GameObject* part = Add(*strip, names[i], {xs[i], 0, 0});
        auto* base = part->AddComponent<LineBase>();
        base->length = 2;
        part->AddComponent<MeshFilter>()->SetSharedMesh(library.Find<Mesh>(PartMeshes::NameOf(2)));
        part->AddComponent<MeshRenderer>()->SetSharedMaterials({nullptr, nullptr});
        part->AddComponent<Deformable>()->cullingMode = CullingMode::AlwaysUpdate;
    }
    GameObject* centre = strip->transform()->GetChild(2)->gameObject();
    GameObject* rootHinge = Add(*centre, "RootHinge", {2, 0, ConstructionKit::kMidPlane});
    rootHinge->AddComponent<RotatePivot>()->Folded = false;
    GameObject* rootCollider = Add(*rootHinge, "RootCollider");
    rootCollider->tag = "PivotCollider";
    auto* box = rootCollider->AddComponent<BoxCollider>();
    box->size = {2, 1.2f, 0.1f};
    box->center = {-1, 0, 0};
    // Bends in hierarchy order: left inner, left outer, right inner, right outer.
    for (bool right : {false, true}) {
        GameObject* pair = MakeBendPair(*strip, right);
        pair->transform()->SetLocalPosition({right ? 3.0f : -1.0f, 0, 0});
        auto bends = pair->GetComponentsInChildren<BendDeformer>(true);
        Transform* second = bends[1]->transform();
        second->SetPosition({right ? 5.0f : -3.0f, 0, 0});
        Deformable* inner = strip->transform()->GetChild(right ? 3 : 1)->GetComponent<Deformable>();
        Deformable* outer = strip->transform()->GetChild(right ? 4 : 0)->GetComponent<Deformable>();
        inner->AddDeformer(bends[0], true);
        outer->AddDeformer(bends[0], true);
        outer->AddDeformer(bends[1], true);
    }
    return strip;
}

}  // namespace

void ConstructionKit::RegisterAssets() {
    auto& library = AssetLibrary::Global();
    library.Add(MakeTile());
    for (const HandleLook& look : kLooks) {
        auto material = std::make_shared<Material>("Unlit", look.color);
        material->name = look.name;
        library.Add(std::move(material));
    }
}

ConstructionKitObjects ConstructionKit::Build() {
    ConstructionKitObjects kit;
    // The palette holder first: hinges made after it know they are in the construction scene.
    GameObject* palette = GameObject::Create("LineCreator");
    kit.lineCreator = palette->AddComponent<LineCreator>();
    kit.lineCreator->isInEditor = true;
    kit.lineCreator->materials = Palette::Materials();
    // Templates never wake: they are only copied.
    GameObject* templates = GameObject::Create("Templates");
    templates->SetActive(false);
    kit.templates = templates;
    GameObject* leftPair = MakeBendPair(*templates, false);
    GameObject* rightPair = MakeBendPair(*templates, true);
    GameObject* foldHandle = MakeFoldHandle(*templates);
    GameObject* plus = MakePlus(*templates, foldHandle, leftPair, rightPair);
    GameObject* move = MakeMoveHandle(*templates);
    GameObject* rootHinge = MakeRootHinge(*templates);
    GameObject* finalDeformers = MakeFinalDeformers(*templates);
    GameObject* catalogue = MakeCatalogue(*templates);
    GameObject* fullLine = MakeFullLine(*templates);
    kit.lineCreator->linePrefab = fullLine;

    GameObject* events = GameObject::Create("EventSystem");
    events->tag = "EventSystem";
    kit.levelCreator = events->AddComponent<LevelCreator>();
    kit.levelCreator->movePointPrefab = move;
    kit.levelCreator->finalDeformersPrefab = finalDeformers;
    kit.levelCreator->rotatePivotPrefab = rootHinge;
    kit.levelCreator->plusPrefab = plus;
    kit.levelCreator->fullModel = catalogue;
    kit.levelCreator->materials = kit.lineCreator->materials;
    return kit;
}

}  // namespace spool
