/*
 * Assembles strips by copying part templates out of a catalogue object and wiring them to a hinge,
 * deformers and a Line. GetPart is the common lookup: CreateLine, CreatePart and ReplacePart go
 * through it, and it reads the current `length` member as well as the shape it is given. Finished
 * strips are remembered in allLines, which the operations on all strips walk while skipping
 * entries that no longer resolve.
 */
#include "Scripts/LevelCreator.h"

#include <algorithm>

#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/LineCreator.h"
#include "Scripts/RotatePivot.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/Instantiate.h"

namespace spool {

namespace {

constexpr int kMinPartLength = 1;
constexpr int kMaxPartLength = 8;

/// A copy of `original` at the world origin with no rotation, a root of the active scene.
GameObject* CopyAtOrigin(const GameObject& original) {
    return Instantiate(original, Vector3{0}, math::Identity());
}

// Returns the component already on the object, or adds one, so a template may or may not carry it
// and no duplicate arises.
template <class T>
T* Ensure(GameObject& o) {
    if (T* found = o.GetComponent<T>()) return found;
    return o.AddComponent<T>();
}

}  // namespace

int LevelCreator::CatalogueIndex(int children, int typesAmount, int idShift, int type, int length) {
    if (typesAmount <= 0) return -1;
    // With 32 children in 4 groups each group holds 8, so shape 2 and length 3 with a shift of 1
    // give 8 * 2 + 3 - 1 = 18.
    return (children / typesAmount) * type + length - idShift;
}

GameObject* LevelCreator::GetPart(int type) const {
    if (!fullModel) return nullptr;
    Transform* catalogue = fullModel->transform();
    const int index = CatalogueIndex(catalogue->childCount(), typesAmount, idShift, type, length);
    // Also catches the -1 that CatalogueIndex returns for a group count of zero or less.
    if (index < 0 || index >= catalogue->childCount()) {
        Log::Error("LevelCreator: the part catalogue has no template for shape " + std::to_string(type) +
                   " and length " + std::to_string(length));
        return nullptr;
    }
    return catalogue->GetChild(index)->gameObject();
}

void LevelCreator::CreateColoredLine(LineColor color) {
    lineColor = color;
    CreateLine();
}

void LevelCreator::SetLength(int newLength) {
    length = std::clamp(newLength, kMinPartLength, kMaxPartLength);
}

Line* LevelCreator::CreateLine() {
    GameObject* model = GetPart(static_cast<int>(partType));
    // Everything is checked before the first copy is made, so a missing template leaves no
    // half-built strip in the scene.
    if (!model || !finalDeformersPrefab || !rotatePivotPrefab || !plusPrefab || !movePointPrefab) {
        Log::Error("LevelCreator: a template is missing; set the part catalogue and every prefab");
        return nullptr;
    }
    GameObject* root = CopyAtOrigin(*model);
    Ensure<Deformable>(*root);
    auto* base = Ensure<LineBase>(*root);
    base->length = length;
    base->MyType = partType;
    base->MyColor = lineColor;
    root->name = "===Root===";
    root->SetActive(true);

    GameObject* finalDeformers = Instantiate(*finalDeformersPrefab);
    finalDeformers->SetActive(true);
    GameObject* hinge = Instantiate(*rotatePivotPrefab);
    hinge->SetActive(true);
    if (auto* pivot = hinge->GetComponent<RotatePivot>()) pivot->Folded = false;
    // The hinge hangs under the centre part, and that part goes under the strip further down, so
    // moving the strip carries both.
    hinge->transform()->SetParent(root->transform());

    GameObject* strip = GameObject::Create(LineColorName(lineColor));
    auto* line = strip->AddComponent<Line>();
    // Registered here so that HideControl and CompleteAllLines reach the new strip.
    allLines.emplace_back(line);
    line->levelCreator = this;
    strip->tag = "Line";
    line->MyColor = lineColor;

    finalDeformers->transform()->SetParent(strip->transform());
    root->transform()->SetParent(strip->transform());
    ColorPart(root, static_cast<int>(lineColor));
    line->OnCreate(*plusPrefab, length, root, *movePointPrefab);
    return line;
}

GameObject* LevelCreator::CreatePart(LineColor color, int type) {
    if (type < 0) type = static_cast<int>(partType);
    GameObject* model = GetPart(type);
    if (!model) return nullptr;
    GameObject* part = CopyAtOrigin(*model);
    part->SetActive(true);
    auto* base = Ensure<LineBase>(*part);
    base->MyColor = color;
    base->MyType = static_cast<PartType>(type);
    base->length = length;
    Ensure<Deformable>(*part);
    part->name = "===LinePart===";
    ColorPart(part, static_cast<int>(color));
    return part;
}

void LevelCreator::ReplacePart(GameObject* linePart, int newType, int newLength) {
    if (!linePart) return;
    auto* base = linePart->GetComponent<LineBase>();
    if (!base) return;
    // GetPart takes the length from the member, so the member is lent to this lookup and put back
    // at the end; leaving early in between would change the length of later parts.
    const int saved = length;
    length = base->length;
    if (newType < 0) newType = static_cast<int>(base->MyType);
    // A length outside 1 to 8 is ignored and the part's own length is used for the lookup.
    if (newLength >= kMinPartLength && newLength <= kMaxPartLength) length = newLength;
    GameObject* model = GetPart(newType);
    auto* modelFilter = model ? model->GetComponent<MeshFilter>() : nullptr;
    if (modelFilter) {
        // A deformable part takes its new mesh through ChangeMesh; the filter is written directly
        // only when there is no Deformable.
        if (auto* deformable = linePart->GetComponent<Deformable>())
            deformable->ChangeMesh(modelFilter->sharedMesh());
        else if (auto* filter = linePart->GetComponent<MeshFilter>())
            filter->SetSharedMesh(modelFilter->sharedMesh());
        // The shape is recorded only when a template mesh was found, so a failed lookup leaves the
        // part as it was.
        base->MyType = static_cast<PartType>(newType);
    }
    length = saved;
}

void LevelCreator::ColorPart(GameObject* linePart, int color) const {
    // Parts without a renderer are skipped, and without a palette nothing is coloured.
    if (!linePart || !linePart->GetComponent<MeshRenderer>()) return;
    if (LineCreator* palette = LineCreator::Instance()) palette->ColorPart(linePart->transform(), color);
}

void LevelCreator::HideControl(const Line* exclude) {
    for (const Ref<Line>& line : allLines)
        if (line && line.get() != exclude) line->SetControl(false);
}

void LevelCreator::CompleteAllLines() {
    // Indexing with a fresh size check on each pass keeps the loop valid even if completing a
    // strip appends to the list.
    for (size_t i = 0; i < allLines.size(); ++i)
        if (Line* line = allLines[i].get()) line->CompleteLine();
}

void LevelCreator::describe(Fields& f) {
    f("movePointPrefab", movePointPrefab);
    f("finalDeformersPrefab", finalDeformersPrefab);
    f("rotatePivotPrefab", rotatePivotPrefab);
    f("plusPrefab", plusPrefab);
    f("reelPrefab", reelPrefab);
    f("fullModel", fullModel);
    f("length", length);
    f("partType", partType);
    f("lineColor", lineColor);
    f("materials", materials);
    f("typesAmount", typesAmount);
    f("idShift", idShift);
    f("allLines", allLines);
}

}  // namespace spool
