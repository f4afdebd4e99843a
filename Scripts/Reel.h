#pragma once
// The spool at the top of the scene that completed strips wind onto.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/ITouchable.h"
#include "Scripts/ReelBandMesh.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/Component.h"
#include "platform/math/Geometry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/IValidated.h"

namespace spool {

class Mesh;

/// One strip's tape on the roll: its colour and the body scale at its outer edge.
struct WoundBand {
    Color colour;
    float outerScale = 0.1f;
};

/// The single reel: how full it is, the pool of twist deformers for strips in flight, the
/// colours of its body, shell and tail, the tail's place and the level marker.
class Reel : public Component, public IValidated, public ITouchable {
public:
    /// Turn rate of the winding shell while a strip rises into the spool, degrees per world unit.
    float fakeWindRotateCoef = 3;
    /// Spin rate of the body while a strip winds, degrees per second per scale unit.
    float reelRotateInLevel = 600;
    /// Spin rate of the body while the picture is painted, degrees per second.
    float reelRotateInPicture = 500;
    /// The spool body; its local x = y scale is the amount of tape (0.1 empty).
    Ref<GameObject> myReel;
    /// Twist deformers handed out in turn, one per strip in flight.
    std::vector<Ref<TwistDeformer>> twists;
    /// The loose tail of tape.
    Ref<GameObject> Tail;
    /// Body scale once every strip of the level is wound (1, or 1.5 in a challenge).
    float reelTargetScale = 1;
    /// The main twist deformer, added to every part of every strip at level build.
    Ref<TwistDeformer> Twist;
    /// The marker shown while a level is played.
    Ref<GameObject> CircleTarget;
    /// The winding shell round the body.
    Ref<Transform> fakeWinding;
    /// Renderer of the shell, found on the first frame.
    Ref<MeshRenderer> FakeWindingMesh;
    /// Renderer of the body, found on the first frame.
    Ref<MeshRenderer> ReelMesh;
    /// Fraction of the level's tape one strip adds: 1 / strips in the level.
    float increment = 1;
    /// Strips wound so far in this level.
    std::int32_t woundAmount = 0;
    /// Picture parts filled so far by the model fill.
    std::int32_t completeAmount = 0;
    /// Tail's local position with the spool empty (set on the first frame).
    Vector3 startTailPos{0};
    /// Tail's local position with the spool full (set on the first frame).
    Vector3 endTailPos{0};
    /// Renderer of the tail, found on the first frame.
    Ref<MeshRenderer> tailMesh;
    /// Picture parts for the model fill.
    std::vector<Ref<GameObject>> pictureParts = std::vector<Ref<GameObject>>(1);
    /// Bends that wrap a winding strip round the hub, handed out in turn like `twists`.
    std::vector<Ref<BendDeformer>> wraps;
    /// Radius the tape winds round on an empty spool, world units.
    float hubRadius = 0.2f;
    /// Radius of the wound tape per unit of body scale, world units.
    float radiusPerScale = 0.9f;
    /// World z of the wound tape's middle line, relative to the body's origin.
    float windDepth = -0.22f;

    /// The tape on the roll, one band per wound strip, the first wound innermost (runtime). The
    /// body's face shows them as rings; the outermost one also colours the body's side, the
    /// shell and the tail.
    std::vector<WoundBand> bands;

    Reel();
    ~Reel() override;
    void Start() override;

    /// The next twist of the pool (it moves to the pool's end), reset to end angle 90 and
    /// factor 0; nullptr with a warning when the pool holds none.
    TwistDeformer* GetTwist();
    /// End angle 90 and factor 0 on `twist`.
    static void DefaultTwist(TwistDeformer* twist);
    /// End angle 90 and factor 0 on `Twist`.
    void DefaultTwist();
    /// The shell just covers the body: its scale is the body's plus 0.01. The bands follow the
    /// body's scale (LayBands).
    void UpdateWindScale();
    /// A strip of `colour` starts winding on: a new outermost band, empty so far, that grows
    /// with the body until EndBand.
    void StartBand(const Color& colour);
    /// The winding band stops growing.
    void EndBand();
    /// Fits the bands to the body's scale and draws them: while a strip winds its band reaches
    /// the roll's edge; a shrinking roll (the unwinding into the picture) gives up its outer
    /// tape first, and once a band is gone the shell and the tail take the colour of the band
    /// now outside.
    void LayBands();
    /// Asks the coordinator to fill the next picture part while one is left; always true. Not the
    /// touchable interface's touch-down: a touch sent to the reel takes that default.
    bool OnTouchDown();
    using ITouchable::OnTouchDown;
    /// The tail takes the shell's colour and slides out with the fullness.
    void UpdateTailData();
    /// The shell's first material takes `colour`.
    void ChangeWindColor(const Color& colour);
    /// The body's first material takes `colour`.
    void ChangeReelColor(const Color& colour);
    /// The first `amount` own material instances of `meshRenderer` take `colour`.
    static void ChangeColor(MeshRenderer* meshRenderer, const Color& colour, int amount);
    /// Shows or hides the marker.
    void CircleSetActive(bool active);

    /// Body scale once one more strip is wound: (reelTargetScale − 0.1) · increment ·
    /// (woundAmount + 1) + 0.1.
    float NextWoundScale() const;
    /// Radius at which a strip meets the tape wound so far at body scale `bodyScale`: just
    /// outside the wound tape, never inside the hub.
    float WindRadius(float bodyScale) const;
    /// Where a winding strip's middle line meets the roll at body scale `bodyScale` (world): on
    /// the roll's right, level with the body's centre, at the wound tape's middle depth. The
    /// strip hangs straight down from it and winds on anticlockwise as seen from the camera.
    Vector3 WindEntry(float bodyScale) const;
    /// The next wrap bend of the pool (it moves to the pool's end), doing nothing until the
    /// winding shapes it; nullptr when the pool holds none.
    BendDeformer* GetWrap();
    /// Fullness of the body, (local y scale − 0.1) / 0.9, not clamped; 0 without a body.
    float Fullness() const;

    void describe(Fields& f) override;
    std::string Validate() const override;

private:
    /// The body's rings drawn again for the bands as they are now.
    void DrawBands();

    std::unique_ptr<ReelBandMesh> bandLayout_;
    std::shared_ptr<Mesh> bandMesh_;
    /// The rings bandMesh_ was last built with.
    std::vector<ReelBandMesh::Ring> laidRings_;
    bool winding_ = false;
};

}  // namespace spool
