/*
 * Builds coloured strips from a template and looks up their materials in a palette. CreateLine
 * drives the work: it copies the template, colours the copy, stores the copy's first children in
 * `parts`, then lets CutLine and DeleteBends shorten it to `leftFolds` and `rightFolds`. CutLine
 * works on `parts`, not on its argument, so `parts` must be filled first; DeleteBends then indexes
 * the bends that are still there.
 */
#include "Scripts/LineCreator.h"

#include <algorithm>

#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/Instantiate.h"

namespace spool {

Ref<LineCreator> LineCreator::instance;

void LineCreator::Awake() {
    instance = this;
}

LineCreator* LineCreator::Instance() {
    // A search that finds nothing leaves `instance` empty, so the next call searches again.
    if (!instance) instance = FindObjectOfType<LineCreator>();
    return instance.get();
}

// The size test comes first: an empty palette with a negative colour would otherwise give 0, an
// entry that does not exist. With five entries, colour 7 gives 4 and colour -3 gives 0.
int LineCreator::PaletteIndex(int color, int paletteSize) {
    if (paletteSize <= 0) return -1;
    if (color < 0) return 0;
    return std::min(color, paletteSize - 1);
}

const LineMaterial* LineCreator::Entry(int color) const {
    const int index = PaletteIndex(color, static_cast<int>(materials.size()));
    if (index < 0) {
        Log::Warning("LineCreator: the palette is empty; fill LineCreator.materials in the scene");
        return nullptr;
    }
    return &materials[static_cast<size_t>(index)];
}

void LineCreator::ColorPart(Transform* linePart, int color) const {
    if (!linePart) return;
    auto* renderer = linePart->GetComponent<MeshRenderer>();
    if (!renderer) return;
    const LineMaterial* entry = Entry(color);
    if (!entry) return;
    renderer->SetSharedMaterials({entry->Face, entry->Back});
}

void LineCreator::ColorLine(Transform* line) const {
    if (!line) return;
    auto* strip = line->GetComponent<LineBase>();
    if (!strip) return;
    const int color = static_cast<int>(strip->MyColor);
    // Children past the fifth keep their materials.
    const int count = std::min(5, line->childCount());
    for (int i = 0; i < count; ++i) ColorPart(line->GetChild(i), color);
}

namespace {

/// `x` takes `y`'s place: its world position, its local scale and its deformer list.
void TakePlace(Transform* x, Transform* y, const Vector3& shift = Vector3{0}) {
    if (!x || !y) return;
    x->SetPosition(y->position() + shift);
    x->SetLocalScale(y->localScale());
    // The deformers are handed over only when both parts have a Deformable; the rotation of `x` is
    // not touched.
    auto* to = x->GetComponent<Deformable>();
    auto* from = y->GetComponent<Deformable>();
    if (to && from) to->SetDeformerElements(from->deformerElements);
}

Transform* At(const std::vector<Ref<GameObject>>& parts, size_t i) {
    return i < parts.size() && parts[i] ? parts[i]->transform() : nullptr;
}

void RemoveNow(Transform* t) {
    if (t) DestroyImmediate(t->gameObject());
}

}  // namespace

GameObject* LineCreator::CreateLine() {
    if (!linePrefab) return nullptr;
    GameObject* copy = Instantiate(*linePrefab);
    copy->SetActive(true);
    // Set before ColorLine, which reads the colour back from the strip.
    if (auto* line = copy->GetComponent<LineBase>()) line->MyColor = color;
    ColorLine(copy->transform());
    const std::string colorName = LineColorName(color);
    copy->name = "LINE-" + colorName;
    Transform* line = copy->transform();
    for (size_t i = 0; i < parts.size(); ++i) {
        Transform* child =
            static_cast<int>(i) < line->childCount() ? line->GetChild(static_cast<int>(i)) : nullptr;
        // Becomes null where the copy has fewer children, so no entry still points at an earlier
        // strip.
        parts[i] = child ? child->gameObject() : nullptr;
        if (child) child->gameObject()->name = colorName + child->gameObject()->name;
    }
    CutLine(line);
    DeleteBends(line);
    return copy;
}

// Settles the left side, then the right, moving the end parts inward over the parts it removes.
// With leftFolds 1 and rightFolds 0, part 0 takes the place of part 1 and part 4 that of part 2;
// parts 1, 2 and 3 go, and the hinge ends up under part 4.
void LineCreator::CutLine(Transform*) {
    if (parts.size() < 5) {
        Log::Error("LineCreator: the strip template needs five parts, has " + std::to_string(parts.size()));
        return;
    }
    Transform* p0 = At(parts, 0);
    Transform* p1 = At(parts, 1);
    Transform* p2 = At(parts, 2);
    Transform* p3 = At(parts, 3);
    Transform* p4 = At(parts, 4);
    rpChild = p2 && p2->childCount() > 0 ? p2->GetChild(0) : nullptr;
    bool goRight = true;
    if (leftFolds == 2) {
        goRight = rightFolds != 2;
    } else if (leftFolds == 1) {
        TakePlace(p0, p1);
        RemoveNow(p1);
    } else if (rightFolds == 0) {
        if (rpChild && p2) {
            // The hinge is a child of the centre part and would be destroyed with it, so it is
            // detached first.
            rpChild->SetParent(nullptr);
            rpChild->SetPosition(p2->position());
            if (rpChild->childCount() > 0) rpChild->GetChild(0)->SetLocalPosition(Vector3{0});
        }
        TakePlace(p0, p2);
        TakePlace(p4, p2);
        if (rpChild) rpChild->SetParent(p0);
        RemoveNow(p1);
        RemoveNow(p2);
        RemoveNow(p3);
        goRight = false;
    } else {
        if (rpChild) rpChild->SetParent(nullptr);
        TakePlace(p0, p2, {6, 0, 0});
        if (rpChild) rpChild->SetParent(p0);
        RemoveNow(p1);
        RemoveNow(p2);
    }
    if (!goRight) return;
    Transform* last = At(parts, parts.size() - 1);
    Transform* beforeLast = At(parts, parts.size() - 2);
    // The left side may have removed part 2, so the pointer taken earlier cannot be reused.
    p2 = At(parts, 2);
    if (rightFolds == 0) {
        if (rpChild) rpChild->SetParent(nullptr);
        TakePlace(last, p2);
        if (rpChild) rpChild->SetParent(last);
        RemoveNow(beforeLast);
        RemoveNow(p2);
    } else if (rightFolds == 1) {
        TakePlace(last, beforeLast);
        RemoveNow(beforeLast);
    }
}

void LineCreator::DeleteBends(Transform* line) {
    if (!line) return;
    // Filled before the first removal, so the indexes below keep their meaning while bends are
    // destroyed. leftFolds 1 with rightFolds 0 removes bends 1 and 2.
    std::vector<Ref<GameObject>> bends;
    for (BendDeformer* bend : line->gameObject()->GetComponentsInChildren<BendDeformer>(true))
        bends.emplace_back(bend->gameObject());
    auto removeBend = [&](size_t index) {
        if (index < bends.size() && bends[index]) DestroyImmediate(bends[index].get());
    };
    std::vector<size_t> doomed;
    if (leftFolds == 1) doomed.push_back(1);
    if (leftFolds == 0) doomed.push_back(0);
    if (rightFolds == 1) doomed.push_back(3);
    if (rightFolds == 0) doomed.push_back(2);
    for (size_t index : doomed) removeBend(index);
}

void LineCreator::describe(Fields& f) {
    f("isInEditor", isInEditor);
    f("parts", parts);
    f("leftFolds", leftFolds);
    f("rightFolds", rightFolds);
    f("color", color);
    f("rpChild", rpChild);
    f("linePrefab", linePrefab);
    f("materials", materials);
}

// Returns the first problem found, or an empty string when there is none. Extra entries are
// accepted, but they need both materials too.
std::string LineCreator::Validate() const {
    if (materials.size() < static_cast<size_t>(kLineColorCount))
        return "materials: needs one entry per strip colour (" + std::to_string(kLineColorCount) + "), has " +
               std::to_string(materials.size());
    for (size_t i = 0; i < materials.size(); ++i)
        if (!materials[i].Face || !materials[i].Back)
            return "materials[" + std::to_string(i) + "]: needs both a Face and a Back material";
    return {};
}

}  // namespace spool
