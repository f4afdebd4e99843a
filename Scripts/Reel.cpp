/*
 * Winds strips onto a spool and draws them as coloured rings on its face. The scale of myReel is
 * the measure of how much tape is wound: 0.1 is an empty roll. StartBand, UpdateWindScale and
 * EndBand feed that scale into the list of bands through LayBands, which also drops bands on
 * unwinding, and DrawBands turns the list into material slots and ring fractions. The twist and
 * wrap deformers are lent out in turn from pools, and the tail follows the fullness of the roll.
 */
#include "Scripts/Reel.h"

#include <algorithm>

#include "Scripts/Anim.h"
#include "Scripts/ReelBandMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

namespace {

// The renderer of a reel piece: on its own object, or else on the first object below it (a
// piece may carry its mesh on a child placed around the piece's pivot).
MeshRenderer* RendererOn(GameObject* object) {
    return object ? object->GetComponentInChildren<MeshRenderer>(true) : nullptr;
}

}  // namespace

Reel::Reel() = default;
Reel::~Reel() = default;

void Reel::Start() {
    startTailPos = {0.16f, 0.5f, 0.16f};
    endTailPos = {1.54f, 0.5f, 1.24f};
    if (GameObject* tail = Tail.get()) tail->transform()->SetLocalPosition(startTailPos);
    FakeWindingMesh = fakeWinding ? RendererOn(fakeWinding->gameObject()) : nullptr;
    ReelMesh = RendererOn(myReel.get());
    tailMesh = RendererOn(Tail.get());
    // The body draws the wound strips as rings on its own copy of the roll's mesh.
    if (MeshRenderer* body = ReelMesh.get())
        if (auto* filter = body->GetComponent<MeshFilter>(); filter && filter->sharedMesh()) {
            auto layout = std::make_unique<ReelBandMesh>(*filter->sharedMesh());
            // If the mesh cannot be laid out, bandLayout_ stays empty, DrawBands returns at once
            // and the roll keeps its original mesh.
            if (layout->valid()) {
                bandLayout_ = std::move(layout);
                bandMesh_ = filter->sharedMesh()->Clone();
                bandMesh_->name += " (Bands)";
                filter->SetSharedMesh(bandMesh_);
                // DrawBands lays at least one ring, so an empty list never matches and the first
                // call surely builds the mesh.
                laidRings_.clear();
                DrawBands();
            }
        }
}

// Lends the twists in turn: from a, b, c it returns a and leaves b, c, a. A twist comes round
// again after as many calls as the pool has entries and is reset then, so the pool must be at
// least as large as the number in use at once.
TwistDeformer* Reel::GetTwist() {
    if (twists.empty()) {
        Log::Warning("Reel.GetTwist: the twist pool is empty; fill Reel.twists in the scene");
        return nullptr;
    }
    Ref<TwistDeformer> first = twists.front();
    std::rotate(twists.begin(), twists.begin() + 1, twists.end());
    DefaultTwist(first.get());
    return first.get();
}

void Reel::DefaultTwist(TwistDeformer* twist) {
    if (!twist) return;
    twist->endAngle = 90;
    twist->factor = 0;
}

void Reel::DefaultTwist() {
    DefaultTwist(Twist.get());
}

// Call this after the body's scale has changed. The shell stays 0.01 larger than the body so that
// it lies outside it, and the bands take over the new scale.
void Reel::UpdateWindScale() {
    if (!fakeWinding || !myReel) return;
    fakeWinding->SetLocalScale(myReel->transform()->localScale() + Vector3(0.01f));
    LayBands();
}

void Reel::StartBand(const Color& colour) {
    const float scale = myReel ? myReel->transform()->localScale().x : 0.1f;
    bands.push_back({colour, scale});
    // Must be set before LayBands. The new band has no thickness yet, so on an empty roll its
    // outer scale 0.1 would count as unwound and the band would be removed at once.
    winding_ = true;
    LayBands();
}

void Reel::EndBand() {
    // Runs while winding_ is still true, so the band takes the final scale of the roll as its
    // outer edge.
    LayBands();
    winding_ = false;
}

void Reel::LayBands() {
    if (!myReel) return;
    const float scale = myReel->transform()->localScale().x;
    const size_t before = bands.size();
    // Unwinding example: bands end at 0.4 and 0.7. At scale 0.5 the outer one shrinks to 0.5; at
    // 0.4 both end at 0.4, so the outer one is removed and the shell and tail take the inner
    // colour.
    for (WoundBand& band : bands) band.outerScale = std::min(band.outerScale, scale);
    if (winding_ && !bands.empty()) {
        bands.back().outerScale = scale;
    } else {
        // Unwound past a band's inner edge: that strip's tape has left the roll.
        while (!bands.empty() && bands.back().outerScale <= (bands.size() > 1 ? bands[bands.size() - 2].outerScale : 0.1f))
            bands.pop_back();
        if (bands.size() < before && !bands.empty()) {
            ChangeWindColor(bands.back().colour);
            if (MeshRenderer* tail = tailMesh.get()) ChangeColor(tail, bands.back().colour, 2);
        }
    }
    DrawBands();
}

void Reel::DrawBands() {
    MeshRenderer* body = ReelMesh.get();
    if (!bandLayout_ || !bandMesh_ || !body || !myReel) return;
    std::vector<std::shared_ptr<Material>> own = body->materials();
    if (own.empty() || !own[0]) return;
    // Slot 0 draws the outermost band with the body's side; slot 1 is the hub; the bands
    // inside the outermost take slots from 2 on, oldest first.
    const size_t inner = bands.empty() ? 0 : bands.size() - 1;
    // A body with a single material has no hub slot, so its inner bands start at slot 1.
    const size_t firstInner = std::min<size_t>(own.size(), 2);
    const size_t slots = own.size();
    for (size_t i = slots; i < firstInner + inner; ++i) own.push_back(own[0]->CloneInstance());
    // Also cuts off slots left from bands that have been unwound.
    own.resize(firstInner + inner);
    for (size_t i = 0; i < inner; ++i) own[firstInner + i]->color = bands[i].colour;
    if (!bands.empty()) own[0]->color = bands.back().colour;
    // The colours are set before the ring comparison below, so a new colour shows even when the
    // rings stay the same.
    body->SetMaterials(std::move(own));
    if (body->sharedMaterials().size() > slots) body->materials();  // new slots become the body's own

    // The face is shared out by how much tape each band holds, so the first strip's ring is
    // not lost under the hub on a roll that holds little.
    const float scale = myReel->transform()->localScale().x;
    const float tape = scale - 0.1f;
    std::vector<ReelBandMesh::Ring> rings;
    float from = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        const bool outermost = i + 1 == bands.size();
        // At scale 0.7 with bands ending at 0.4 and 0.7, the tape is 0.6 and the first ring ends
        // at 0.3 / 0.6 = 0.5; the outermost always ends at 1. The lower limit keeps a ring from
        // ending before it starts, and a roll without tape skips the division.
        const float to = outermost || !(tape > 0) ? 1.0f : std::clamp((bands[i].outerScale - 0.1f) / tape, from, 1.0f);
        rings.push_back({from, to, outermost ? 0 : int(firstInner + i)});
        from = to;
    }
    if (bands.empty()) rings.push_back({0, 1, 0});
    // The rings are fractions of the face, so a roll growing with one band keeps its mesh.
    if (rings == laidRings_) return;
    bandLayout_->Build(rings, *bandMesh_);
    laidRings_ = std::move(rings);
}

// Scale 0.1 gives 0, 0.55 gives 0.5 and 1 gives 1. The result is not limited to that range;
// UpdateTailData clamps it itself.
float Reel::Fullness() const {
    if (!myReel) return 0;
    return (myReel->transform()->localScale().y - 0.1f) / 0.9f;
}

void Reel::UpdateTailData() {
    MeshRenderer* shell = FakeWindingMesh.get();
    if (!shell || shell->sharedMaterials().empty() || !shell->sharedMaterials()[0])
        Log::Warning("Reel.UpdateTailData: the winding shell (fakeWinding) has no renderer with a first material");
    else
        ChangeColor(tailMesh.get(), shell->materials()[0]->color, 2);
    if (GameObject* tail = Tail.get())
        tail->transform()->SetLocalPosition(startTailPos +
                                            (endTailPos - startTailPos) * math::Clamp01(Fullness()));
}

void Reel::ChangeWindColor(const Color& colour) {
    ChangeColor(FakeWindingMesh.get(), colour, 1);
}

void Reel::ChangeReelColor(const Color& colour) {
    ChangeColor(ReelMesh.get(), colour, 1);
}

// Colours at most the first `amount` slots, fewer when the renderer has fewer, and skips empty
// ones.
void Reel::ChangeColor(MeshRenderer* meshRenderer, const Color& colour, int amount) {
    if (!meshRenderer) return;
    std::vector<std::shared_ptr<Material>> own = meshRenderer->materials();
    const int count = std::min(amount, static_cast<int>(own.size()));
    for (int i = 0; i < count; ++i)
        if (own[i]) own[i]->color = colour;
    meshRenderer->SetMaterials(std::move(own));
}

bool Reel::OnTouchDown() {
    // A fill starts only while picture parts remain to be completed, but the touch counts as
    // handled either way.
    if (completeAmount < std::int32_t(pictureParts.size())) Anim::Fill(this);
    return true;
}

void Reel::CircleSetActive(bool active) {
    if (GameObject* marker = CircleTarget.get()) marker->SetActive(active);
}

// The hub sets the lower limit. With hubRadius 0.2, radiusPerScale 0.5 and scale 0.3, the roll's
// 0.15 is below the hub, so the result is 0.2 + 0.03 = 0.23.
float Reel::WindRadius(float bodyScale) const {
    // The tape's own thickness keeps the strip just clear of the roll it winds onto.
    constexpr float kTapeGap = 0.03f;
    return std::max(hubRadius, radiusPerScale * bodyScale) + kTapeGap;
}

Vector3 Reel::WindEntry(float bodyScale) const {
    const Vector3 centre = myReel ? myReel->transform()->position() : transform()->position();
    // The offset is along the world axes, so the entry point stays on the same side however the
    // reel is turned.
    return centre + Vector3(WindRadius(bodyScale), 0, windDepth);
}

// Lends the wraps in turn as GetTwist does, but an empty pool is allowed here and gives nullptr
// without a warning, so callers must check.
BendDeformer* Reel::GetWrap() {
    if (wraps.empty() || !wraps.front()) return nullptr;
    Ref<BendDeformer> first = wraps.front();
    std::rotate(wraps.begin(), wraps.begin() + 1, wraps.end());
    first->factor = 0;
    return first.get();
}

// The scale after one more strip. With target 1, increment 0.25 and one strip wound, it is 0.9 *
// 0.25 * 2 + 0.1 = 0.55.
float Reel::NextWoundScale() const {
    return (reelTargetScale - 0.1f) * increment * static_cast<float>(woundAmount + 1) + 0.1f;
}

void Reel::describe(Fields& f) {
    f("fakeWindRotateCoef", fakeWindRotateCoef);
    f("reelRotateInLevel", reelRotateInLevel);
    f("reelRotateInPicture", reelRotateInPicture);
    f("myReel", myReel);
    f("twists", twists);
    f("Tail", Tail);
    f("reelTargetScale", reelTargetScale);
    f("Twist", Twist);
    f("CircleTarget", CircleTarget);
    f("fakeWinding", fakeWinding);
    f("increment", increment);
    f("woundAmount", woundAmount);
    f("completeAmount", completeAmount);
    f("pictureParts", pictureParts);
    f("wraps", wraps);
    f("hubRadius", hubRadius);
    f("radiusPerScale", radiusPerScale);
    f("windDepth", windDepth);
}

// Returns the first problem found, or an empty string when there is none. Wraps may be empty but
// must not contain empty entries.
std::string Reel::Validate() const {
    if (twists.empty()) return "twists: must hold at least one twist deformer (one per strip in flight)";
    for (size_t i = 0; i < twists.size(); ++i)
        if (!twists[i]) return "twists[" + std::to_string(i) + "]: must name a twist deformer";
    if (!myReel) return "myReel: must name the spool body";
    for (size_t i = 0; i < wraps.size(); ++i)
        if (!wraps[i]) return "wraps[" + std::to_string(i) + "]: must name a bend deformer";
    // Written as a negated comparison so that a value that is not a number is refused too.
    if (!(hubRadius > 0)) return "hubRadius: must be above 0, got " + std::to_string(hubRadius);
    if (!(radiusPerScale >= 0))
        return "radiusPerScale: must be 0 or more, got " + std::to_string(radiusPerScale);
    return {};
}

}  // namespace spool
