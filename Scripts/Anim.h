#pragma once
// The animation coordinator: the global animation flags that lock input and hold back
// completions and the fail check, and the timed moves of levels, panels and the camera re-frame.
//
// Sections (definitions spread over four files):
//   Anim.cpp          flags, curves, level slide, panel slide, camera re-frame
//   AnimFold.cpp      the fold animation and the feedback moves
//   AnimComplete.cpp  the completion sequence of a flat strip
//   AnimPicture.cpp   the camera between board and picture, the picture fill, the model fill
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Geometry.h"
#include "platform/math/Math.h"
#include "platform/routines/Routine.h"
#include "platform/routines/RoutineHandle.h"

namespace spool {

class BendDeformer;
class CurveAsset;
class Fields;
class Line;
class Picture;
class Reel;
class GameObject;
class ParticleSystem;
class Transform;

/// Targets of the camera move between the level and the picture.
struct CameraValues {
    float targetY = 25;       ///< camera height at the picture, world units
    float targetAngle = -20;  ///< camera x rotation at the picture, degrees
    float duration = 0.5f;    ///< seconds of every camera move between level and picture

    void describe(Fields& f);
};

/// One strip waiting in the completion queue, with the reel it winds onto.
struct CompleteData {
    Ref<Line> line;
    Ref<spool::Reel> reel;
    CompleteData(Ref<Line> line, Ref<spool::Reel> reel) : line(line), reel(reel) {}
};

/// Durations of the completion sequence, seconds.
struct CompleteDurations {
    float peelOffDuration = 0.4f;
    float moveToReelDuration = 0.4f;
    float woundDuration = 0.4f;
    float peelOffPause = 0.3f;
    void describe(Fields& f);
};

/// The single coordinator of the game's timed animations (static `instance`, set on its first frame).
class Anim : public Component {
public:
    bool changeTop = true;
    bool shiftTransform = true;
    bool repeatPictureFill = true;
    float stretchBy = 1.3f;
    float stretchDuration = 0.2f;    ///< seconds
    float FoldDuration = 0.2f;       ///< seconds
    float pictureFillDuration = 1;   ///< seconds
    float levelMoveDuration = 0.4f;  ///< seconds of an inner level's slide-in
    float FOVScaleDuration = 0.3f;   ///< seconds
    float sliderMoveDuration = 0;    ///< seconds; set in the scene
    float endTop = 3;
    Ref<ParticleSystem> foldEffectParticles;
    Ref<ParticleSystem> peelOffParticles;
    float ReelShiftY = 3;  ///< world units
    Ref<GameObject> newPicButton;
    float transformShift = 6;          ///< world units the bend axis slides during a fold
    Vector3 targetLightAngles{0};      ///< degrees
    float disableCurvesMoment = 0.8f;  ///< normalised time
    std::shared_ptr<CurveAsset> lineStretchCurve;
    std::shared_ptr<CurveAsset> showFoldCurve;
    std::shared_ptr<CurveAsset> levelMoveCurve;
    std::shared_ptr<CurveAsset> cameraCurve;
    std::shared_ptr<CurveAsset> shakeBendCurve;
    std::shared_ptr<CurveAsset> FoldCurve;
    Ref<Transform> lightSource;               ///< the scene's directional light
    std::vector<Ref<Transform>> shakedBends;  ///< objects shaking or stretching now
    /// The completion queue: complete strips waiting for the stage, first in, first out.
    std::vector<std::shared_ptr<spool::CompleteData>> CompleteData;
    int LinesToComplete = 0;  ///< strips of the current completion burst not yet wound
    bool showNewPic = false;
    CameraValues cameraValues;
    CompleteDurations durations;
    std::vector<Ref<ParticleSystem>> foldParticles;  ///< the two fold bursts used in turn

    static Ref<Anim> instance;        ///< the scene's coordinator
    static RoutineHandle coroutine;   ///< the running fold animation or model fill; empty when none
    static bool isAnimated;           ///< an animation runs that must end before a completion or a fail check
    static bool isFolding;            ///< a fold, peel-off or model fill runs: touches are queued
    static bool isCompleting;         ///< a completion is between its start and the strip's arrival
    static bool isCompletingQueue;    ///< a strip of the current completion burst is still winding
    static float StartCameraAngle;    ///< the main camera's local x rotation at start-up, degrees
    static Vector3 StartLightAngles;  ///< the light's local rotation at start-up, degrees
    static float defaultShift;        ///< transformShift as the scene set it

    void describe(Fields& f) override;
    void Start() override;

    /// Captures the start-up values and clears the flags (isCompletingQueue is left alone).
    static void ResetVar();
    /// a + (b - a) * t, t not clamped.
    static float Interpolate(float a, float b, float t);
    /// The coordinator's levelMoveCurve at t (t itself when there is no coordinator or curve).
    static float LevelMoveCurve(float t);
    /// The coordinator's cameraCurve at t (t itself when there is no coordinator or curve).
    static float CameraCurve(float t);

    /// Slides an inner level to `targetPos`, then lets play begin and re-frames the camera twice.
    static Routine MoveLevel(Ref<GameObject> level, Vector3 targetPos);
    /// Eases the framing rig to `position` and the main camera's field of view to `fieldOfView`
    /// over the same time and curve as MoveLevel, so that a camera and a level started in the
    /// same frame arrive together.
    static Routine GlideCamera(Vector3 position, float fieldOfView);
    /// Slides a panel between two local positions in 0.5 s.
    static Routine ScreenAnim(Ref<Transform> screen, Vector3 startPos, Vector3 targetPos);
    /// Two frames later, re-frames the level (CameraScale::SetCameraToLevel).
    Routine UpdateCameraDataRoutine();

    // Between the board and the picture (AnimPicture.cpp).
    /// Camera to (startCameraPos.x, targetY, startCameraPos.z) at x rotation targetAngle, field of
    /// view 30, light turned, slider, reel and marker moved; -999 stands for the picture values.
    /// Going to the picture it ends by starting the picture fill.
    static Routine MoveCamera(float targetY, float targetAngle);
    /// Slides the progress slider to local y `targetY`; the level-progress row follows and fades.
    static Routine ShowSlider(Ref<Transform> slider, float targetY);
    /// Eases the main camera's field of view to 33 degrees (increase) or 30.
    static Routine ZoomCamera(bool increase);
    /// Paints the picture's next stage (two after a challenge) while a finger is held down; a
    /// finished picture celebrates, waits for the new-picture control and paints the next one.
    static Routine FillPicture(Ref<spool::Reel> reel, Ref<Picture> pic, bool antiDouble);
    /// Replays the whole picture's painting over pictureFillDuration per stage.
    static Routine FillAgain(Ref<Picture> pic);
    /// Control (the new-picture button): counters on by one, saved, button hidden, showNewPic set.
    void ShowNewPicAllow();
    /// Fills the reel's next picture part unless an animation owns the stage; the handle or empty.
    static RoutineHandle Fill(Ref<spool::Reel> reel);
    /// Unwinds one step of the reel into the next picture part and turns its bridge.
    static Routine FillModel(Ref<spool::Reel> reel);

    // The fold animation and the feedback moves.
    /// Starts the fold of one hinge unless a fold runs; writes `folded` (= myAngle ≠ 0) and
    /// `completedBend` and returns the animation's handle (empty when refused, or when the
    /// animation already passed its release point in its first step).
    static RoutineHandle Fold(bool& folded, Ref<BendDeformer>& completedBend, Ref<Transform> transform,
                              Ref<BendDeformer> bend, float myAngle, float angle, float endTop);
    /// The fold animation itself: hinge rotation, bend angle, top bound and axis slide.
    static Routine Deform(Ref<Transform> transform, Ref<BendDeformer> bend, float myAngle, float angle,
                          float endTop);
    /// A short wiggle of a bend that hints at a possible move; it opens the fold by at most 10°
    /// and never takes it past its resting angle.
    static Routine ShakeFold(Ref<BendDeformer> bend);
    /// The bend's angle without the hint wiggle: while one runs, the angle it started from.
    static float RestingAngle(const BendDeformer& bend);
    /// A short rock of a bend's object about its local x, with the wrong-move sound.
    static Routine ShakePart(Ref<Transform> bend);
    /// A short stretch of a strip along its local x, with the wrong-move sound.
    Routine Stretch(Ref<Transform> transform);
    /// pivot + R · (point − pivot), R from Euler degrees (about z, then x, then y).
    static Vector3 RotatePointAroundPivot(Vector3 point, Vector3 pivot, Vector3 angles);
    /// The coordinator's FoldCurve at t (t itself when there is no coordinator or curve).
    static float FoldCurveAt(float t);

    // The completion sequence of a flat strip.
    /// Peels the strip off, flies it to the reel, winds it on and counts it. Owns the stage
    /// (isCompleting) from its start until the strip arrives at the reel, then takes up the
    /// next strip of the queue while this one winds.
    static Routine CompleteLine(Ref<Line> line, Ref<spool::Reel> reel);
    /// Lifts the strip off the board from one end by sliding its peel-off curve along it
    /// (isFolding meanwhile).
    static Routine PeelOff(Ref<Line> line);
    /// At the end of the frame, switches off the fold marks under the strip.
    static Routine DeactivateDashedLines(Ref<Transform> line);
    /// Flies the strip to hang from the roll's side, turning it upright about its middle while a
    /// pooled twist turns it on edge.
    static Routine MoveToReel(Ref<Line> line, Ref<spool::Reel> reel);
    /// Draws the strip up and round the reel's hub (a pooled wrap bend lays it on the roll),
    /// which grows one step and takes the strip's colour; the strip ends parked at (0, 0, 20).
    static Routine Wind(Ref<Line> line, Ref<spool::Reel> reel);
    /// Scales the reel's tail in (show) or out.
    static Routine TailAnim(Ref<spool::Reel> reel, bool show);
    /// Slides the reel's world y to `targetY`.
    static Routine ShiftReel(Ref<Transform> reel, float targetY, float duration);

private:
    /// Normalised time of a timed move; a duration that is not positive ends the move at once.
    static float Progress(float elapsed, float duration);
    /// Moves, animations and completions count as activity: the fold hint waits for idle time.
    static void ResetIdleTimer();
    /// Shows one of the two fold bursts, in turn, at the bend, turned like the hinge's strip and
    /// in its colour.
    void FireFoldBurst(Transform* hinge, BendDeformer* bend);
    /// Main colour of the strip's face material in the palette; white without a palette entry.
    static Color StripColour(const Line& line);
    /// Gives `burst` the strip's colour, keeping the burst's own opacity.
    static void TintBurst(ParticleSystem& burst, const Line& line);
    static float Ease(const std::shared_ptr<CurveAsset> Anim::*curve, float t);
    /// Starts the completion request of the first strip in the queue and drops its entry.
    static void TakeUpNextInQueue();
    /// Turns the winding shell by `degrees` about its own z; once it has turned half round the
    /// body takes `colour` and the shell rests again. Returns whether it still turns.
    static bool TurnShell(spool::Reel& reel, float degrees, const Color& colour);
};

}  // namespace spool
