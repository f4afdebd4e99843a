// The construction members of Line: handles while a strip is built, and its completion into
// the form levels store.
#include "Scripts/ControlPoint.h"
#include "Scripts/LengthPoint.h"
#include "Scripts/LevelCreator.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/MovePoint.h"
#include "Scripts/Plus.h"
#include "Scripts/RotatePivot.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/serialize/Instantiate.h"

namespace spool {

namespace {

// Switches the copy on, so a disabled template still gives a working handle. The template's own
// place and turn are replaced; its scale is not touched here.
GameObject* CopyUnder(const GameObject& original, Transform* parent, const Vector3& localPosition) {
    GameObject* copy = Instantiate(original, parent);
    copy->SetActive(true);
    copy->transform()->SetLocalPosition(localPosition);
    copy->transform()->SetLocalRotation(math::Identity());
    return copy;
}

Plus* PlusOf(const Ref<GameObject>& handle) {
    return handle ? handle->GetComponent<Plus>() : nullptr;
}

int LengthOf(const Ref<Deformable>& part) {
    const LineBase* base = part ? part->GetComponent<LineBase>() : nullptr;
    return base ? base->length : 0;
}

/// The final shapes of one side's fold parts, nearest the centre first.
void GiveFinalShapes(LevelCreator* creator, Plus* side) {
    if (!creator || !side) return;
    // With two folds the inner part becomes Middle and the outer one takes Start (left side) or
    // End (right side). With one fold the loop stops after the inner part, so that part takes
    // Start or End itself.
    const bool two = side->FoldsAmount == 2;
    const PartType inner = two ? PartType::Middle : (side->left ? PartType::Start : PartType::End);
    const PartType outer = side->left ? PartType::Start : PartType::End;
    for (int i = 0; i < side->FoldsAmount && i < 2; ++i) {
        const Ref<Deformable>& part = side->MyParts[static_cast<size_t>(i)];
        if (!part) continue;
        GameObject* o = part->gameObject();
        const PartType shape = i == 0 ? inner : outer;
        creator->ReplacePart(o, static_cast<int>(shape), LengthOf(part));
        if (auto* base = o->GetComponent<LineBase>()) base->MyType = shape;
    }
}

}  // namespace

// levelCreator is not set here; it must be in place beforehand for the closing ShowControl to hide
// the other strips' handles.
void Line::OnCreate(const GameObject& plusPrefab, int L, GameObject* root,
                    const GameObject& movePointPrefab) {
    Root = root;
    length = L;
    Transform* strip = transform();
    // The handles sit one unit beyond 0 and L: for L = 4 they are at x = -1 and x = 5.
    GameObject* leftHandle = CopyUnder(plusPrefab, strip, {-1, 0, 0});
    GameObject* rightHandle = CopyUnder(plusPrefab, strip, {static_cast<float>(L) + 1, 0, 0});
    LeftPlus = leftHandle;
    RightPlus = rightHandle;

    GameObject* moveHandle = Instantiate(movePointPrefab, strip);
    moveHandle->SetActive(true);
    auto* move = moveHandle->GetComponent<MovePoint>();
    if (move) move->MyLine = strip;
    Vector3 scale = moveHandle->transform()->localScale();
    scale.y = static_cast<float>(L);
    moveHandle->transform()->SetLocalScale(scale);

    Plus* leftPlus = PlusOf(LeftPlus);
    Plus* rightPlus = PlusOf(RightPlus);
    ControlPoint* rootHandle = moveHandle->GetComponentInChildren<ControlPoint>(true);
    if (rootHandle) {
        // Moved out from under the move handle, it no longer follows that handle's stretch, and a
        // search below the move handle no longer finds it; hence its own entry in hidableObjects
        // and its own removal in CompleteLine.
        rootHandle->transform()->SetParent(strip);
        rootHandle->controlledBend = gameObject();
        rootHandle->MyPart = root ? root->GetComponent<LineBase>() : nullptr;
        rootHandle->LevelCreator = FindObjectOfType<LevelCreator>(true);
        rootHandle->movePoint = move;
        rootHandle->Plus = rightPlus;
    }
    if (leftPlus && rightPlus) {
        // The left flag later decides the part shapes in GiveFinalShapes and the collider
        // direction in SetColliderPos.
        leftPlus->left = true;
        rightPlus->left = false;
        leftPlus->anotherPlus = rightPlus;
        rightPlus->anotherPlus = leftPlus;
    }
    leftHandle->name = "+LeftPlus+";
    rightHandle->name = "+RightPlus+";

    hidableObjects.emplace_back(leftHandle);
    hidableObjects.emplace_back(rightHandle);
    if (rootHandle) hidableObjects.emplace_back(rootHandle->gameObject());
    for (LengthPoint* button : moveHandle->GetComponentsInChildren<LengthPoint>(true))
        hidableObjects.emplace_back(button->gameObject());
    ShowControl();
}

void Line::SetControl(bool enable) {
    // Handles added to hidableObjects while the state already matches are not switched until the
    // next real change.
    if (isHided == enable) return;
    isHided = enable;
    // Drops handles that have been destroyed, because the loop below dereferences each entry
    // unchecked.
    std::erase_if(hidableObjects, [](const Ref<GameObject>& o) { return !o; });
    for (const Ref<GameObject>& o : hidableObjects) o->SetActive(enable);
}

void Line::ShowControl() {
    SetControl(true);
    if (auto* creator = dynamic_cast<LevelCreator*>(levelCreator.get())) creator->HideControl(this);
}

void Line::HideControl() {
    SetControl(false);
}

// Removes the handles, sets the colliders, swaps in the final part shapes and then starts the
// hinge turning, which goes on over later frames after this returns. Without a LevelCreator the
// shapes stay as they are, but colliders and hinges are still handled.
void Line::CompleteLine() {
    if (MovePoint* move = GetComponentInChildren<MovePoint>(true)) Destroy(move->gameObject());
    for (ControlPoint* point : GetComponentsInChildren<ControlPoint>(true)) Destroy(point->gameObject());
    // Both pointers are used again after Clean and Destroy, so FoldsAmount, MyParts and MyBends
    // have to stay readable until this method ends.
    Plus* left = PlusOf(LeftPlus);
    Plus* right = PlusOf(RightPlus);
    if (left) left->Clean();
    if (right) right->Clean();
    if (LeftPlus) Destroy(LeftPlus.get());
    if (RightPlus) Destroy(RightPlus.get());

    for (Collider* collider : GetComponentsInChildren<Collider>(true))
        if (collider->gameObject()->CompareTag("PivotCollider")) collider->SetEnabled(true);
    const float L = static_cast<float>(length);
    if (Root) {
        if (auto* box = Root->GetComponentInChildren<BoxCollider>(true)) {
            // The box reaches back from the hinge: for L = 4 the hinge goes to x = 4 and the box,
            // centred on -2, spans -4 to 0 from it, which is 0 to 4 along the part.
            box->size = {L, 1.2f, 0.1f};
            box->center = {-L / 2, 0, 0};
            // The root hinge sits at the centre part's right end, so its box covers the part
            // whatever length the part was given while it was edited.
            if (RotatePivot* hinge = box->GetComponentInParent<RotatePivot>(true);
                hinge && hinge->transform()->parent() == Root->transform()) {
                Vector3 p = hinge->transform()->localPosition();
                p.x = L;
                hinge->transform()->SetLocalPosition(p);
            }
        }
    }
    SetColliderPos(left, right);

    std::vector<Ref<RotatePivot>> pivots;
    for (RotatePivot* pivot : GetComponentsInChildren<RotatePivot>(true)) pivots.emplace_back(pivot);
    auto* creator = dynamic_cast<LevelCreator*>(levelCreator.get());
    GiveFinalShapes(creator, left);
    GiveFinalShapes(creator, right);
    if (creator && Root) {
        creator->ReplacePart(Root.get(), static_cast<int>(PartType::TwoEnded), length);
        if (auto* base = Root->GetComponent<LineBase>()) base->MyType = PartType::TwoEnded;
    }
    // The routine runs on the strip, so the strip has to stay active until it is done. A pivot
    // with a child waits four frames, so four such pivots take sixteen.
    StartCoroutine(SetPivotAngles(std::move(pivots)));
}

void Line::SetColliderPos(Plus* left, Plus* right) {
    for (Plus* side : {left, right}) {
        if (!side) continue;
        for (int i = 0; i < side->FoldsAmount && i < static_cast<int>(side->MyBends.size()); ++i) {
            BendDeformer* bend = side->MyBends[static_cast<size_t>(i)].get();
            if (!bend) continue;
            auto* box = bend->GetComponentInChildren<BoxCollider>(true);
            if (!box) continue;
            const float l = static_cast<float>(LengthOf(side->MyParts[static_cast<size_t>(i)]));
            // The box extends away from the centre part: a length of 4 gives a centre of -2 on the
            // left and 2 on the right.
            box->center = {side->left ? -l / 2 : l / 2, 0, 0};
        }
    }
}

// Takes the list by value, so it lives on in the routine after CompleteLine has returned.
Routine Line::SetPivotAngles(std::vector<Ref<RotatePivot>> pivots) {
    for (const Ref<RotatePivot>& pivot : pivots) {
        if (!pivot) continue;
        co_await GiveAngle(pivot);
    }
}

// The collider is parked beside the pivot, the pivot's y turn is cleared, and the collider is put
// back; since reparenting keeps world places, the collider does not turn with the pivot. A pivot
// without children is left alone, turn included.
Routine Line::GiveAngle(Ref<RotatePivot> pivot) {
    if (!pivot || pivot->transform()->childCount() == 0) co_return;
    Ref<Transform> collider = pivot->transform()->GetChild(0);
    const bool hadChildren = collider->childCount() > 0;
    collider->SetParent(pivot->transform()->parent());
    co_await NextFrame{};
    co_await NextFrame{};
    Ref<Transform> child;
    if (pivot && collider && hadChildren && collider->childCount() > 0) {
        child = collider->GetChild(0);
        child->SetParent(nullptr);
    }
    if (pivot) {
        // A local turn of (0, 180, 90) becomes (0, 0, 90).
        const Vector3 e = pivot->transform()->localEulerAngles();
        pivot->transform()->SetLocalEulerAngles({e.x, 0, e.z});
    }
    co_await NextFrame{};
    co_await NextFrame{};
    if (!pivot || !collider) co_return;
    collider->SetParent(pivot->transform());
    if (child) {
        // The child stays outside the collider while the collider moves to the pivot's origin, and
        // rejoins it afterwards; moved together, the child would be dragged from its world place.
        child->SetParent(pivot->transform());
        collider->SetLocalPosition(Vector3{0});
        child->SetParent(collider.get());
    }
}

}  // namespace spool
