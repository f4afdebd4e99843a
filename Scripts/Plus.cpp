/*
 * Extends a strip under construction at one end, up to two folds per side. Start finds the strip
 * and creator and copies a pair of bends; a touch then runs CreateNewPart, which reshapes the
 * neighbouring part, places a new one, attaches the bends and moves the handle outwards.
 * CreatePoint adds the fold's editing handle after a wait, ShiftPos keeps the outer pieces in step
 * when a part changes length, and Clean trims the bends at the end. FoldsAmount drives all of
 * this: it selects the bend, the part and the point in use.
 */
#include "Scripts/Plus.h"

#include "Scripts/ControlPoint.h"
#include "Scripts/LevelCreator.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/RotatePivot.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/Instantiate.h"

namespace spool {

namespace {

/// The `index`-th bend deformer in the hierarchy of `root` (its own first), or nullptr.
BendDeformer* NthBend(GameObject& root, size_t index) {
    const auto bends = root.GetComponentsInChildren<BendDeformer>(true);
    return index < bends.size() ? bends[index] : nullptr;
}

BoxCollider* FirstBox(const Component* c) {
    return c ? c->GetComponentInChildren<BoxCollider>(true) : nullptr;
}

// Gives 0 when the part is empty or carries no LineBase, so callers need no check of their own.
int PartLength(const Ref<Deformable>& part) {
    const LineBase* base = part ? part->GetComponent<LineBase>() : nullptr;
    return base ? base->length : 0;
}

// Changes the shape but keeps the part's own length. A part without a LineBase is left as it is.
void Reshape(LevelCreator& creator, GameObject* part, PartType shape) {
    auto* base = part ? part->GetComponent<LineBase>() : nullptr;
    if (!base) return;
    creator.ReplacePart(part, static_cast<int>(shape), base->length);
    base->MyType = shape;
}

}  // namespace

// Fills only the references that are still empty, so those set in the scene are kept.
void Plus::Start() {
    if (!line) {
        Transform* parent = transform()->parent();
        line = parent ? parent->GetComponent<Line>() : nullptr;
    }
    if (!levelCreator)
        if (GameObject* events = GameObject::FindWithTag("EventSystem"))
            levelCreator = events->GetComponent<LevelCreator>();
    if (MyBends.empty()) {
        const Ref<GameObject>& pair = left ? leftBend : rightBend;
        if (pair && line) {
            GameObject* copy = Instantiate(*pair);
            copy->SetActive(true);
            // The order of the bends in the template's hierarchy decides which one serves the
            // first fold and which the second.
            MyBends = {NthBend(*copy, 0), NthBend(*copy, 1)};
            copy->transform()->SetParent(line->transform());
            // The colliders are switched off here; Clean later sets their size and centre but does
            // not switch them on.
            for (BoxCollider* box : copy->GetComponentsInChildren<BoxCollider>(true)) box->SetEnabled(false);
        } else {
            Log::Error("Plus: no strip or no bend pair template for the " +
                       std::string(left ? "left" : "right") + " handle");
        }
    }
    if (!myDeformable) myDeformable = GetComponent<Deformable>();
}

bool Plus::OnTouchDown(bool) {
    StartCoroutine(CreateNewPart());
    // The touch counts as handled even when CreateNewPart refuses it, for example on a side that
    // is full.
    return true;
}

void Plus::ReshapeRootForFirstFold() {
    GameObject* root = line->Root.get();
    const bool otherHasFold = anotherPlus && anotherPlus->FoldsAmount >= 1;
    // The or is evaluated before the choice. A left handle gives End, and a right handle gives
    // Start unless the other side already has a fold, in which case the centre part has neighbours
    // on both sides and becomes End.
    const PartType shape = otherHasFold || left ? PartType::End : PartType::Start;
    Reshape(*levelCreator, root, shape);
}

void Plus::AddBend(Deformable* part, BendDeformer* bend) {
    if (part && bend) part->AddDeformer(bend, true);
}

Routine Plus::CreateNewPart() {
    if (FoldsAmount >= 2) {
        Log::Warning(kMaximumWarning);
        co_return;
    }
    if (!levelCreator || !line || MyBends.size() < 2 || !MyBends[0] || !MyBends[1]) {
        Log::Error("Plus: the handle is not set up (creator, strip or bends missing)");
        co_return;
    }
    GameObject* part =
        levelCreator->CreatePart(line->MyColor, static_cast<int>(left ? PartType::Start : PartType::End));
    // Neither the fold count nor the existing parts have been changed yet, so a failed creation
    // leaves this side as it was.
    if (!part) co_return;
    const int L = levelCreator->length;
    if (FoldsAmount == 0) ReshapeRootForFirstFold();
    // lastPart is still the previous outermost part here; it now gets a neighbour beyond it, so it
    // is reshaped before the new part takes its place.
    if (lastPart) Reshape(*levelCreator, lastPart.get(), PartType::End);

    // Both the new part and the handle are placed from this one position. With length 3, a left
    // handle at x = -2 puts the part at -4 and moves to -5; a right handle at x = 2 puts the part
    // at 1 and moves to 5.
    const Vector3 p = transform()->localPosition();
    part->transform()->SetParent(line->transform());
    part->transform()->SetRotation(line->transform()->rotation());
    part->transform()->SetLocalPosition(left ? Vector3(p.x - L + 1, p.y, p.z) : Vector3(p.x - 1, p.y, p.z));

    FoldsAmount += 1;
    lastPart = part;
    auto* deformable = part->GetComponent<Deformable>();
    if (FoldsAmount == 1) {
        // The bend sits where the handle is now, at the joint, so this must happen before the
        // handle moves out below.
        MyBends[0]->transform()->SetPosition(transform()->position());
        MyParts[0] = deformable;
        AddBend(deformable, MyBends[0].get());
        AddBend(myDeformable.get(), MyBends[0].get());
    } else {
        // The first fold already bends the handle's mesh, so the second bend is placed at the
        // centre of its collider vertices instead of at the transform's origin.
        MyBends[1]->transform()->SetPosition(CalculateCenter());
        MyParts[1] = deformable;
        // The second part lies beyond both folds and so needs both bends, the inner one first. The
        // handle already received bend 0 with the first fold and only needs bend 1.
        AddBend(deformable, MyBends[0].get());
        AddBend(deformable, MyBends[1].get());
        AddBend(myDeformable.get(), MyBends[1].get());
    }
    transform()->SetLocalPosition(left ? Vector3(p.x - L, p.y, p.z) : Vector3(p.x + L, p.y, p.z));

    co_await CreatePoint(part);
    if (FoldsAmount > 1)
        if (auto* renderer = GetComponent<MeshRenderer>()) {
            // Keeps the current material before the next line replaces it on the renderer.
            standartMaterial = renderer->sharedMaterial();
            renderer->SetSharedMaterial(deactivatedMaterial);
        }
}

Routine Plus::CreatePoint(Ref<GameObject> linePart) {
    if (FoldsAmount <= 0) co_return;
    // Waiting lets CalculateCenter measure the handle after it has moved and the new bend was
    // attached. The references are checked after the wait because they may be gone by then.
    co_await NextFrame{};
    co_await NextFrame{};
    if (!controlPoint || !line) co_return;
    const int fold = FoldsAmount;
    BendDeformer* bend = MyBends[static_cast<size_t>(fold - 1)].get();
    if (!bend) co_return;
    GameObject* copy = Instantiate(*controlPoint, CalculateCenter(), math::Identity());
    copy->SetActive(true);
    auto* point = copy->GetComponent<ControlPoint>();
    if (!point) {
        Log::Error("Plus: the editing handle template carries no ControlPoint");
        co_return;
    }
    point->controlledBend = bend->gameObject();
    // The direction alternates by side and fold: on the left the second fold is reversed, on the
    // right the first.
    point->reverse = left ? fold == 2 : fold == 1;
    if (fold == 2) {
        // Under the hinge of the first bend, the second editing handle turns along when the first
        // fold closes. Without a hinge it hangs on the strip like the first one.
        RotatePivot* hinge = MyBends[0]->GetComponentInChildren<RotatePivot>(true);
        copy->transform()->SetParent(hinge ? hinge->transform() : line->transform());
        point->deep = true;
        MyPoints[1] = point;
    } else {
        copy->transform()->SetParent(line->transform());
        MyPoints[0] = point;
    }
    point->ShiftPos(copy->transform(), bend->transform(), -1.5f);
    point->MyPart = linePart ? linePart->GetComponent<LineBase>() : nullptr;
    point->LevelCreator = levelCreator;
    point->Plus = this;
    auto& hidable = line->hidableObjects;
    bool listed = false;
    for (const Ref<GameObject>& o : hidable) listed = listed || o.get() == copy;
    if (!listed) hidable.emplace_back(copy);
}

// A positive sign moves the handle outwards: with sign 1, a left handle goes from x = -5 to -6 and
// a right one from 5 to 6. If the edited part is the first and a second exists, the second bend
// and part must follow; editing the outer part moves only the handle.
Routine Plus::ShiftPos(Ref<ControlPoint> point, int sign) {
    Vector3 p = transform()->localPosition();
    p.x += left ? static_cast<float>(-sign) : static_cast<float>(sign);
    transform()->SetLocalPosition(p);
    if (!point || MyBends.size() < 2) co_return;
    BendDeformer* bend0 = MyBends[0].get();
    BendDeformer* bend1 = MyBends[1].get();
    if (!bend0 || point->controlledBend.get() != bend0->gameObject() || !MyParts[1] || !bend1) co_return;
    point->ShiftPos(bend1->transform(), bend0->transform(), static_cast<float>(sign));
    point->ShiftPos(MyParts[1]->transform(), bend0->transform(), static_cast<float>(sign));
    co_await NextFrame{};
    co_await NextFrame{};
    // The point and the bends may have been destroyed during the two frames, so they are checked
    // again before use.
    if (!point || !MyPoints[1] || !MyBends[1]) co_return;
    Transform* second = MyPoints[1]->transform();
    second->SetPosition(CalculateCenter());
    point->ShiftPos(second, MyBends[1]->transform(), -1.5f);
}

Vector3 Plus::CalculateCenter() const {
    auto* collider = GetComponent<MeshCollider>();
    // The check for an empty mesh also keeps the division below from dividing by zero.
    if (!collider || !collider->sharedMesh || collider->sharedMesh->vertices.empty())
        return transform()->position();
    Vector3 sum{0};
    for (const Vector3& v : collider->sharedMesh->vertices) sum += v;
    return transform()->TransformPoint(sum / static_cast<float>(collider->sharedMesh->vertices.size()));
}

void Plus::Clean() {
    if (MyBends.size() < 2) return;
    BendDeformer* bend0 = MyBends[0].get();
    BendDeformer* bend1 = MyBends[1].get();
    if (FoldsAmount == 0) {
        if (bend0) Destroy(bend0->gameObject());
    } else if (FoldsAmount == 1) {
        // With one fold the second bend has nothing to bend and is removed. The remaining collider
        // takes the part's length: length 4 gives a box of 4 x 1.5 x 0.1 around the bend's origin.
        if (bend1) Destroy(bend1->gameObject());
        if (BoxCollider* box = FirstBox(bend0)) {
            box->size = {static_cast<float>(PartLength(MyParts[0])), 1.5f, 0.1f};
            box->center = Vector3{0};
        }
    } else {
        for (size_t i = 0; i < 2; ++i) {
            BoxCollider* box = FirstBox(MyBends[i].get());
            if (!box) continue;
            const float l = static_cast<float>(PartLength(MyParts[i]));
            box->size = {l, 1.2f, 0.1f};
            // On the left, length 4 puts the centre at 1 - 4 / 2 = -1, so the box spans x from -3
            // to 1. On the right it stays centred on the bend.
            box->center = left ? Vector3(1 - l / 2, 0, 0) : Vector3(0);
        }
    }
}

void Plus::describe(Fields& f) {
    f("left", left);
    f("anotherPlus", anotherPlus);
    f("levelCreator", levelCreator);
    f("line", line);
    f("lastPart", lastPart);
    f("standartMaterial", standartMaterial);
    f("deactivatedMaterial", deactivatedMaterial);
    f("controlPoint", controlPoint);
    f("leftBend", leftBend);
    f("rightBend", rightBend);
    f("MyBends", MyBends);
    f("MyPoints", MyPoints);
    f("MyParts", MyParts);
    f("myDeformable", myDeformable);
    f("FoldsAmount", FoldsAmount);
    f("oldPos", oldPos);
}

}  // namespace spool
