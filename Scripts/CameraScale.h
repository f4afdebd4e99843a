#pragma once
// The framing camera: finds the level's extent by box sweeps and eases the rig and the field of
// view so the whole level stays in view on any screen shape.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/routines/Routine.h"

namespace spool {

class Fields;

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

/// Sits on the camera rig (static `instance`); moves its own object and sets the main camera's
/// field of view.
class CameraScale : public Component {
public:
    float cameraToReelDuration = 0.3f;  ///< seconds of MoveToStart
    float moveSpeed = 10;               ///< 1/s, position easing rate
    float FOVSpeed = 3;                 ///< 1/s, field-of-view easing rate
    float emptyBorderWidth = 50;        ///< screen pixels added on every side by CorrectCameraZoom
    bool reelToTheTop = false;          ///< lower the bottom bound so the box's top meets the screen's top
    bool align = true;                  ///< box symmetric about x = 0
    bool zoom = true;                   ///< field of view follows the box
    bool changePosition = true;         ///< rig position follows the box
    EmptyFields emptyFields;
    std::vector<Vector3> levelPoints;  ///< contact points of the last sweep
    Vector3 targetPos{0};              ///< where the easing moves the rig
    Vector3 startPos{0};               ///< rig position at creation
    float targetFOV = 60;              ///< degrees
    float startFOV = 60;               ///< degrees
    bool moveCamera = true;            ///< per-frame easing on
    CritPoints critPoints;             ///< the last framing box
    bool updateData = true;            ///< re-framing allowed

    static Ref<CameraScale> instance;  ///< the single instance, set at creation

    void describe(Fields& f) override;
    void Awake() override;
    void Update() override;

    /// Re-frames now: updateData and easing on, then UpdateLevelData.
    static void SetCameraToLevel();
    /// Re-framing off until the next SetCameraToLevel.
    static void SetCameraToReel();
    static void AdjustOn();
    static void AdjustOff();
    static void UpdatePoints();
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

    /// The widest vertical field of view the framing sets, degrees.
    static constexpr float kMostFieldOfView = 150;
    /// The field of view that fits a box spanning dx by dy pixels, or `current` for a box
    /// without size on screen; never wider than kMostFieldOfView.
    static float FitFieldOfView(float current, float dx, float dy, float pixelWidth, float pixelHeight,
                                float aspect);

private:
    void ApplyReelToTheTop(CritPoints& box) const;
};

}  // namespace spool
