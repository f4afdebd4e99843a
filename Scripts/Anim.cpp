/*
 * Holds the state that the timed animations share and runs the simpler moves: the level slide, the
 * camera glide, the panel slide and the delayed re-frame. The three moves are coroutines of one
 * shape: add up frame time, turn it into normalised time, shape that with a curve and blend
 * between two fixed ends, giving up a frame after each unfinished step. The static flags are
 * written here and by the fold and completion code, so a routine that raises one must lower it on
 * every way out. Curves and durations have fallbacks, so these moves also work without a
 * coordinator.
 */
#include "Scripts/Anim.h"

#include <algorithm>

#include "Scripts/Audio.h"
#include "Scripts/CameraScale.h"
#include "Scripts/LevelsController.h"
#include "Scripts/TouchController.h"
#include "Scripts/Tutorial.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/curves/CurveAsset.h"
#include "platform/render/ParticleSystem.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/Instantiate.h"

namespace spool {

Ref<Anim> Anim::instance;
RoutineHandle Anim::coroutine;
bool Anim::isAnimated = false;
bool Anim::isFolding = false;
bool Anim::isCompleting = false;
bool Anim::isCompletingQueue = false;
float Anim::StartCameraAngle = 0;
Vector3 Anim::StartLightAngles{0};
// Matches the default of transformShift and holds until ResetVar copies the coordinator's own
// value.
float Anim::defaultShift = 6;


void CameraValues::describe(Fields& f) {
    f("targetY", targetY);
    f("targetAngle", targetAngle);
    f("duration", duration);
}

// foldParticles and LinesToComplete are not listed because Start sets them at run time.
void Anim::describe(Fields& f) {
    f("changeTop", changeTop);
    f("shiftTransform", shiftTransform);
    f("repeatPictureFill", repeatPictureFill);
    f("stretchBy", stretchBy);
    f("stretchDuration", stretchDuration);
    f("FoldDuration", FoldDuration);
    f("pictureFillDuration", pictureFillDuration);
    f("levelMoveDuration", levelMoveDuration);
    f("FOVScaleDuration", FOVScaleDuration);
    f("sliderMoveDuration", sliderMoveDuration);
    f("endTop", endTop);
    f("foldEffectParticles", foldEffectParticles);
    f("peelOffParticles", peelOffParticles);
    f("ReelShiftY", ReelShiftY);
    f("newPicButton", newPicButton);
    f("transformShift", transformShift);
    f("targetLightAngles", targetLightAngles);
    f("disableCurvesMoment", disableCurvesMoment);
    f("lineStretchCurve", lineStretchCurve);
    f("showFoldCurve", showFoldCurve);
    f("levelMoveCurve", levelMoveCurve);
    f("cameraCurve", cameraCurve);
    f("shakeBendCurve", shakeBendCurve);
    f("FoldCurve", FoldCurve);
    f("lightSource", lightSource);
    f("cameraValues", cameraValues);
    f("durations", durations);
}

void Anim::Start() {
    foldParticles.clear();
    // The authored burst and one clone of it form the pair, so one can still be playing when the
    // other starts; without an authored burst the list stays empty.
    if (ParticleSystem* burst = foldEffectParticles.get()) {
        foldParticles.emplace_back(burst);
        GameObject* second = Instantiate(*burst->gameObject());
        foldParticles.emplace_back(second->GetComponent<ParticleSystem>());
    }
    // CompleteLine clears the burst flag only when this count falls back to exactly 0, so counting
    // has to begin there.
    LinesToComplete = 0;
    // No completion outlives a scene, so the burst flag starts clear in every new scene;
    // a restart during a completion would otherwise leave the fail check waiting for ever.
    isCompletingQueue = false;
    // Must come before ResetVar, which reads the shift and the light through this reference and
    // would otherwise miss this scene's values.
    instance = this;
    if (GameObject* button = newPicButton.get()) button->SetActive(false);
    ResetVar();
}

// Whatever pose the light and camera have now becomes the start value, so call this only while
// both are at rest. Without a coordinator, light or main camera the matching value stays as it
// was.
void Anim::ResetVar() {
    if (Anim* coordinator = instance.get()) {
        defaultShift = coordinator->transformShift;
        if (Transform* light = coordinator->lightSource.get()) StartLightAngles = light->localEulerAngles();
    }
    if (Camera* camera = Camera::main()) StartCameraAngle = camera->transform()->localEulerAngles().x;
    coroutine = RoutineHandle();
    isAnimated = false;
    isFolding = false;
    isCompleting = false;
}

// The result is not capped: 0.5 s into a 0.4 s move gives 1.25, so callers test for t >= 1 instead
// of equality.
float Anim::Progress(float elapsed, float duration) {
    return duration > 0 ? elapsed / duration : 1.0f;
}

void Anim::ResetIdleTimer() {
    if (TouchController* touch = TouchController::instance.get()) touch->timer = 0;
}

float Anim::Interpolate(float a, float b, float t) {
    return (b - a) * t + a;
}

// The pointer to member lets one lookup serve every curve field. A curve may return values outside
// 0 to 1, which is why the moves in this file clamp the result.
float Anim::Ease(const std::shared_ptr<CurveAsset> Anim::*curve, float t) {
    Anim* coordinator = instance.get();
    if (!coordinator || !(coordinator->*curve)) return t;
    return (coordinator->*curve)->curve.Evaluate(t);
}

float Anim::LevelMoveCurve(float t) {
    return Ease(&Anim::levelMoveCurve, t);
}

float Anim::CameraCurve(float t) {
    return Ease(&Anim::cameraCurve, t);
}

Routine Anim::MoveLevel(Ref<GameObject> level, Vector3 targetPos) {
    Audio::Play("NewLevelSound");
    ResetIdleTimer();
    isAnimated = true;
    if (!level) {
        // The flag was raised just above; leaving without lowering it would hold back completions
        // and the fail check.
        isAnimated = false;
        co_return;
    }
    const Vector3 start = level->transform()->position();
    const float duration = instance ? instance->levelMoveDuration : 0.4f;
    float elapsed = 0;
    // The level can be destroyed during a wait, so it is tested again on each pass. The code after
    // the loop still runs then, which releases the flag and lets play begin.
    while (level) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        const float k = std::clamp(LevelMoveCurve(t), 0.0f, 1.0f);
        level->transform()->SetPosition(start + (targetPos - start) * k);
        if (t >= 1) break;
        co_await NextFrame{};
    }
    // Sets the exact target, since a curve need not end at 1.
    if (level) level->transform()->SetPosition(targetPos);
    isAnimated = false;
    LevelsController* controller = LevelsController::instance.get();
    if (controller) controller->IsGameStarted = true;
    ResetIdleTimer();
    // Until the player's second unfold the hand is shown after every slide-in.
    if (controller && controller->foldsAmount <= 1) LevelsController::ShowTutorial();
    if (Tutorial::IsHere()) Tutorial::instance->StartNewStage();
    Anim* coordinator = instance.get();
    if (!coordinator) co_return;
    // Runs as a separate routine, so the 0.15 s pause below counts from here and not from the end
    // of the re-frame.
    coordinator->StartCoroutine(coordinator->UpdateCameraDataRoutine());
    co_await WaitForSeconds{0.15f};
    // The coordinator is looked up again because it may have gone during the pause.
    if ((coordinator = instance.get())) coordinator->StartCoroutine(coordinator->UpdateCameraDataRoutine());
}

Routine Anim::GlideCamera(Vector3 position, float fieldOfView) {
    CameraScale* framing = CameraScale::instance.get();
    Camera* camera = Camera::main();
    if (!framing || !camera) co_return;
    // The position starts from the framing rig but the field of view from the main camera; both
    // use the same k, so halfway from 30 to 33 degrees is 31.5.
    const Vector3 start = framing->transform()->position();
    const float startFieldOfView = camera->fieldOfView;
    const float duration = instance ? instance->levelMoveDuration : 0.4f;
    float elapsed = 0;
    while (CameraScale::instance) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        const float k = std::clamp(LevelMoveCurve(t), 0.0f, 1.0f);
        CameraScale::PlaceView(start + (position - start) * k,
                               startFieldOfView + (fieldOfView - startFieldOfView) * k);
        if (t >= 1) break;
        co_await NextFrame{};
    }
    CameraScale::PlaceView(position, fieldOfView);
}

// The panel is placed between the two given points whatever its position before, so a startPos
// that differs from where it stands makes it jump on the first step.
Routine Anim::ScreenAnim(Ref<Transform> screen, Vector3 startPos, Vector3 targetPos) {
    const float duration = 0.5f;
    float elapsed = 0;
    while (screen) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        const float k = std::clamp(CameraCurve(t), 0.0f, 1.0f);
        screen->SetLocalPosition(startPos + (targetPos - startPos) * k);
        if (t >= 1) {
            screen->SetLocalPosition(targetPos);
            break;
        }
        co_await NextFrame{};
    }
}

// Each wait gives up one frame: started in frame 10, the re-frame happens in frame 12.
Routine Anim::UpdateCameraDataRoutine() {
    co_await NextFrame{};
    co_await NextFrame{};
    CameraScale::SetCameraToLevel();
}

}  // namespace spool
