#pragma once
// The framing camera: finds the level's extent by box sweeps and eases the rig and the field of
// view so the whole level stays in view on any screen shape.
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/routines/Routine.h"

namespace spool {

class Camera;
class Fields;
class GameObject;
struct Bounds;

/// The framing box in the plane z = 0: lower-left Min and upper-right Max, world units.
struct CritPoints {
    Vector2 Min{0};
    Vector2 Max{0};

    CritPoints() = default;
    CritPoints(const Vector2& min, const Vector2& max) : Min(min), Max(max) {}
    void Initialize(const Vector2& min, const Vector2& max) {
        Min = min;
        Max = max;
    }
};

/// World-unit margins of the framing box: `top` above, `bottom` below, `Sides` in total across.
struct EmptyFields {
    float top = 0;
    float bottom = 0;
    float Sides = 0;

    void describe(Fields& f);
};

/// Bands of the screen kept free of the framing box, as fractions of the screen: `top` (the HUD
/// and the notch) and `bottom` (the home bar) of its height, `sides` of its width on each side.
/// `leastWidth` (world units) is the narrowest board the view shows, so a level of one short
/// strip is not blown up past any sense.
struct ScreenBand {
    bool enabled = false;
    float top = 0;
    float bottom = 0;
    float sides = 0;
    float leastWidth = 0;
    float hudGap = 0;  ///< fraction of the height left between a keepClear element and the box

    void describe(Fields& f);
};

/// Sits on the camera rig (static `instance`); moves its own object and sets the main camera's
/// field of view.
class CameraScale : public Component {
public:
    float cameraToReelDuration = 0.3f;  ///< seconds of MoveToStart
    float moveSpeed = 10;               ///< 1/s, position easing rate
    float FOVSpeed = 3;                 ///< 1/s, field-of-view easing rate
    /// Seconds in which the rig and the field of view, eased together from rest, cover 99 % of
    /// a shift; 0 eases each on its own at moveSpeed and FOVSpeed instead.
    float easeTime = 0;
    float emptyBorderWidth = 50;        ///< screen pixels added on every side by CorrectCameraZoom
    bool reelToTheTop = false;          ///< lower the bottom bound so the box's top meets the screen's top
    bool align = true;                  ///< box symmetric about x = 0
    bool zoom = true;                   ///< field of view follows the box
    bool changePosition = true;         ///< rig position follows the box
    EmptyFields emptyFields;
    ScreenBand screenBand;
    /// HUD elements in the upper half of the screen that, while shown, push the top band down
    /// to below them (the moves counter of a challenge).
    std::vector<Ref<GameObject>> keepClear;
    /// The framing box also holds the drawn strips' free ends, not only what the sweeps meet.
    bool includeStripEnds = false;
    /// World height to which an inner level is raised or lowered as it slides in, measured at
    /// the top of its strips laid flat: just under the reel, so no board is wasted between them
    /// and no unfold ever reaches the reel. NaN keeps every level where it was authored.
    float levelTop = std::numeric_limits<float>::quiet_NaN();
    /// World height no strip of a level may reach with its folds opened (the reel's lower edge).
    float levelClear = std::numeric_limits<float>::infinity();
    /// An inner level slides in centred across the board as it lies, so it sits under the reel.
    bool centreLevel = false;
    std::vector<Vector3> levelPoints;  ///< contact points of the last sweep
    Vector3 targetPos{0};              ///< where the easing moves the rig
    Vector3 startPos{0};               ///< rig position at creation
    float targetFOV = 60;              ///< degrees
    float startFOV = 60;               ///< degrees
    bool moveCamera = true;            ///< per-frame easing on
    CritPoints critPoints;             ///< the last framing box
    bool updateData = true;            ///< re-framing allowed
    bool glideToArrival = false;       ///< see TakeGlideToArrival

    static Ref<CameraScale> instance;  ///< the single instance, set at creation

    void describe(Fields& f) override;
    void Awake() override;
    void Update() override;

    /// Re-frames now: updateData and easing on, then UpdateLevelData.
    static void SetCameraToLevel();
    /// Frames `innerLevel` as it will lie at `place` and puts the camera there at once: a new
    /// level's arrival is the first view of it, with no framed view before it to ease from.
    static void FrameArrival(GameObject& innerLevel, const Vector3& place);
    /// Where the rig would stand and how wide the main camera would see with `innerLevel`
    /// framed at `place`; the rig, the camera and the level are left as they were and the easing
    /// stays off. False without a rig or a camera.
    static bool ArrivalView(GameObject& innerLevel, const Vector3& place, Vector3& position, float& fieldOfView);
    /// Puts the rig and the field of view at `position` and `fieldOfView` (each as far as
    /// changePosition and zoom let the framing drive them).
    static void PlaceView(const Vector3& position, float fieldOfView);
    /// Whether the next level's arrival glides the camera in with it: set when the camera comes
    /// back to the board from the picture, whose view the level must not jump from; taken once.
    static bool TakeGlideToArrival();
    /// True while the easing still carries the rig or the field of view towards its target.
    bool Easing() const;
    /// Re-framing off until the next SetCameraToLevel.
    static void SetCameraToReel();
    static void AdjustOn();
    static void AdjustOff();
    static void UpdatePoints();
    /// Appends the lower-left and upper-right corners, on the board, of every drawn strip part.
    static void AddStripEnds(std::vector<Vector3>& points);
    static void UpdateLevelCenter();
    /// Centres and zooms at once (with the pixel border).
    static void CentralizeCamera();
    /// A world point replaced by its main-camera screen point.
    static void ToScreen(Vector3& point);
    /// A screen point (z = distance) replaced by its world point.
    static void ToWorld(Vector3& point);
    /// (v.x, v.y, 0).
    static Vector3 GetCutted(const Vector3& v);

    /// Sweeps, box, centre and field of view, when re-framing is allowed.
    void UpdateLevelData();
    void UpdateTargetFOV();
    void CorrectCameraZoom();
    /// Contact points of the first tagged collider met by each of the four sweeps (0 to 4).
    std::vector<Vector3> GetLevelPointsByCollider() const;
    /// The framing box of `points` with margins and alignment; zeros (not stored) without points.
    CritPoints GetCrits(const std::vector<Vector3>& points);
    /// The world point (x, y) in the middle of the screen on the plane z = 0; (0, 0) when none.
    Vector2 GetDisplayedCenter() const;
    /// Displayed centre minus the centre of the framing box.
    Vector2 GetCentersDelta();
    Vector2 GetCenter();
    static Vector2 GetCenter(const CritPoints& box);
    /// Eases back to the start position and field of view over cameraToReelDuration.
    Routine MoveToStart();
    static void Print(const std::string& message, const std::string& color);
    static void PrintArray(const std::vector<Vector3>& array);

    /// Where an inner level authored at `authored` comes to rest: centred across (centreLevel)
    /// and moved up or down so that the top of its strips as they lie is at `levelTop`, unless
    /// a fold opened later would then reach past `levelClear`.
    static Vector3 LevelPlace(const GameObject& innerLevel, const Vector3& authored);
    /// World bounds of every strip part under `root` with all its folds opened (the parts'
    /// undeformed meshes); false when there is none.
    static bool UnfoldedBounds(const GameObject& root, Bounds& bounds);

    /// The widest vertical field of view the framing sets, degrees.
    static constexpr float kMostFieldOfView = 150;
    /// The field of view that fits a box spanning dx by dy pixels, or `current` for a box
    /// without size on screen; never wider than kMostFieldOfView.
    static float FitFieldOfView(float current, float dx, float dy, float pixelWidth, float pixelHeight,
                                float aspect);

    /// `box` grown to the screen's shape so that, framed, the original box fills the band
    /// between the screen's free margins and is never narrower than `band.leastWidth`.
    static CritPoints FitToBand(const CritPoints& box, const ScreenBand& band, float aspect);

private:
    /// One frame of the easing that moves the rig and the field of view together (easeTime).
    void EaseTogether(float dt);
    /// The easing's speeds back to rest, as when the camera was driven by something else.
    void StopEasing();
    void ApplyReelToTheTop(CritPoints& box) const;
    /// The band of the screen the box is fitted into now: `screenBand` with its top grown
    /// below every keepClear element shown.
    ScreenBand BandNow(int pixelWidth, int pixelHeight) const;
    /// Moves targetPos up or down so that the framed box lies evenly inside the screen.
    void CentreOnScreen(Camera& camera);
    /// Widens targetFOV until the level's nearer edge, which the slanted view shows wider than
    /// its far edge, keeps to the side bands of the screen.
    void KeepNearEdgeInBand(Camera& camera);

    CritPoints contentBox_;     ///< the last framing box before it was fitted to the band
    Vector3 easeVelocity_{0};   ///< world units per second
    float fovVelocity_ = 0;     ///< degrees per second
};

}  // namespace spool
