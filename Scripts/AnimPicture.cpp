// The coordinator's moves between the board and the picture: the camera move with its light
// turn, the progress slider, the zoom at a finished picture, the picture fill held by a finger,
// its replay, the new-picture control and the model fill of a 3D picture, one part per tap.
#include <algorithm>
#include <cmath>

#include "Scripts/Anim.h"
#include "Scripts/Audio.h"
#include "Scripts/Bridge.h"
#include "Scripts/CameraScale.h"
#include "Scripts/GameStore.h"
#include "Scripts/GroupProgress.h"
#include "Scripts/LevelsController.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Picture.h"
#include "Scripts/Reel.h"
#include "Scripts/ReviewPromptManager.h"
#include "Scripts/TouchController.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace spool {

namespace {

// Passed to MoveCamera in place of a height or angle, this means "use the coordinator's own
// value". It is compared with ==, so callers must pass exactly this number.
constexpr float kPictureSentinel = -999.0f;
constexpr float kPictureFieldOfView = 30.0f;
constexpr float kZoomedFieldOfView = 33.0f;
constexpr float kHintAfterIdleSeconds = 3.0f;

// Without a coordinator the routine is not handed on and the caller gets an empty handle, so
// callers that store the handle must test it.
RoutineHandle StartOnCoordinator(Routine routine) {
    Anim* coordinator = Anim::instance.get();
    if (!coordinator) return {};
    return coordinator->StartCoroutine(std::move(routine));
}

Transform* SliderTransform(LevelsController* controller) {
    Slider* bar = controller ? controller->progressBar.get() : nullptr;
    return bar ? bar->transform() : nullptr;
}

/// (value + 360) modulo 360, as a floating-point remainder (negative stays negative above -360).
float Wrap360(float value) {
    // Adding 360 first brings a small negative angle into the positive range: -90 becomes 270 and
    // 370 becomes 10, while -400 stays negative at -40.
    return std::fmod(value + 360.0f, 360.0f);
}

Vector3 Wrap360(const Vector3& angles) {
    return Vector3(Wrap360(angles.x), Wrap360(angles.y), Wrap360(angles.z));
}

void SetMovesCounterActive(LevelsController* controller, bool active) {
    if (controller && controller->MovesCounterText)
        controller->MovesCounterText->gameObject()->SetActive(active);
}

void ResetTouchIdleTimer() {
    if (TouchController* touch = TouchController::instance.get()) touch->timer = 0;
}

bool FingerDown() {
    return Input::touchCount() > 0;
}

/// The tutorial hand at the height of the reel, shown.
void ShowHandAtReel() {
    LevelsController::SetTutorialToReel();
    LevelsController::ShowTutorial();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Camera between the board and the picture

Routine Anim::MoveCamera(float targetY, float targetAngle) {
    // The angle alone decides the direction: the picture sentinel means towards the picture, and
    // other values mean back to the board. A sentinel height is filled in separately and does not
    // change the direction.
    CameraScale::AdjustOff();
    Anim* coordinator = instance.get();
    LevelsController* controller = LevelsController::instance.get();
    const CameraValues values = coordinator ? coordinator->cameraValues : CameraValues{};
    const float duration = values.duration;
    // Back to the board, slider, reel and marker change at once; to the picture, the slider
    // comes at 80 % of the move and the marker goes at its end.
    const bool toBoard = targetAngle != kPictureSentinel;
    // 2.0 lies past the end of the move, so it doubles as the mark of the board direction: the
    // test for more than 1 below then starts the slider and reel before the loop.
    const float sliderMoment = toBoard ? 2.0f : 0.8f;
    Vector3 lightTarget =
        toBoard ? StartLightAngles : (coordinator ? coordinator->targetLightAngles : Vector3(0));
    bool sliderMoved = false, reelShifted = false, markerSwitched = false;
    SetMovesCounterActive(controller, false);
    Ref<spool::Reel> reel = controller ? controller->Reel : Ref<spool::Reel>();
    const float reelShift = coordinator ? coordinator->ReelShiftY : 3.0f;
    const float sliderDelta = controller ? controller->SliderYDelta : 0.0f;
    // This branch mirrors the moves made inside the loop for the other direction: slider by plus
    // the delta and reel down here, slider by minus the delta and reel up there. Both targets are
    // offsets from the current position, so the amounts must match or a round trip leaves the
    // slider or reel displaced.
    if (sliderMoment > 1) {
        if (Transform* slider = SliderTransform(controller)) {
            StartOnCoordinator(ShowSlider(slider, slider->localPosition().y + sliderDelta));
            sliderMoved = true;
        }
        if (reel) {
            StartOnCoordinator(
                ShiftReel(reel->transform(), reel->transform()->position().y - reelShift, duration));
            reelShifted = true;
            reel->CircleSetActive(true);
            markerSwitched = true;
        }
    }
    // The sentinels are replaced only after toBoard has been taken from the raw angle; resolving
    // them earlier would make each move look like a return to the board.
    if (targetY == kPictureSentinel) targetY = values.targetY;
    if (targetAngle == kPictureSentinel) targetAngle = Wrap360(values.targetAngle);
    const Vector3 startCameraPos = controller ? controller->startCameraPos : Vector3(0);
    // Only the height differs between the two views; x and z come from the controller's stored
    // start position, so sideways drift of the camera is removed by the move.
    const Vector3 cameraTarget(startCameraPos.x, targetY, startCameraPos.z);
    Ref<Transform> light = coordinator ? coordinator->lightSource : Ref<Transform>();
    const Vector3 lightStart = light ? light->localEulerAngles() : Vector3(0);
    // The light's start angles are read back in the range from 0 to 360, so the target is brought
    // into the same range. A target of -30 becomes 330, and a light at 320 then turns 10 degrees
    // instead of 350 the other way.
    lightTarget = Wrap360(lightTarget);
    // While this is set, Fill refuses to start, so a tap on the reel cannot begin a model fill
    // during the camera move.
    isAnimated = true;
    Camera* camera = Camera::main();
    Ref<Transform> cameraTransform = camera ? camera->transform() : nullptr;
    const Vector3 start = cameraTransform ? cameraTransform->position() : Vector3(0);
    const Vector3 startRotation = cameraTransform ? cameraTransform->localEulerAngles() : Vector3(0);
    const float startFieldOfView = camera ? camera->fieldOfView : kPictureFieldOfView;
    Audio::Play("NewLevelSound");

    float elapsed = 0;
    while (true) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        const float c = CameraCurve(t);
        // Position and light use the clamped value and cannot pass their targets, while tilt and
        // field of view use the raw curve. If the curve gave 1.05, a field of view going from 40
        // to 30 would reach 29.5 while the camera stayed at its target height.
        const float k = std::clamp(c, 0.0f, 1.0f);
        // The camera is a raw pointer, so it is looked up again in each step after the wait; the
        // transform and light are held in a Ref and tested before use.
        camera = Camera::main();
        if (cameraTransform) {
            cameraTransform->SetPosition(start + (cameraTarget - start) * k);
            cameraTransform->SetLocalEulerAngles(Vector3(
                startRotation.x + (targetAngle - startRotation.x) * c, startRotation.y, startRotation.z));
        }
        if (camera) camera->fieldOfView = startFieldOfView + (kPictureFieldOfView - startFieldOfView) * c;
        if (light) light->SetLocalEulerAngles(lightStart + (lightTarget - lightStart) * k);
        if (t >= sliderMoment && !sliderMoved) {
            if (Transform* slider = SliderTransform(controller))
                StartOnCoordinator(ShowSlider(slider, slider->localPosition().y - sliderDelta));
            // Set even when no slider was found, so the slide is attempted once and not in each
            // remaining step.
            sliderMoved = true;
        }
        const float cameraY = cameraTransform ? cameraTransform->position().y : targetY;
        if (std::fabs(targetY - cameraY) >= reelShift && !reelShifted) {
            // The reel is given only the time left in the move, so it arrives with the camera:
            // with a duration of 1 s and 0.2 s elapsed, its shift gets 0.8 s.
            if (reel)
                StartOnCoordinator(ShiftReel(reel->transform(), reel->transform()->position().y + reelShift,
                                             duration - elapsed));
            reelShifted = true;
        }
        if (t >= 1) break;
        co_await NextFrame{};
    }
    // Light, position and field of view are written once more with their exact targets, so a curve
    // that does not end at precisely 1 leaves no offset in them.
    if (light) light->SetLocalEulerAngles(lightTarget);
    if (cameraTransform) cameraTransform->SetPosition(cameraTarget);
    if ((camera = Camera::main())) camera->fieldOfView = kPictureFieldOfView;
    // The flag drops before the tail animation is awaited, so it covers the camera move alone and
    // not the rest of this routine.
    isAnimated = false;
    // Back on the board the player has seen this view: the next level's framing must be
    // reached from it in one glide, not by a jump.
    if (toBoard)
        if (CameraScale* framing = CameraScale::instance.get()) framing->glideToArrival = true;
    // Waiting for the tail here holds the picture fill below back until the tail animation has
    // ended. Board moves with a reel have already switched the marker and skip this.
    if (!markerSwitched && reel) {
        reel->CircleSetActive(false);
        co_await TailAnim(reel, false);
    }
    // The controller is looked up again because it may have gone during the waits above. Passing
    // false lets a won challenge paint two stages.
    if ((controller = LevelsController::instance.get()))
        StartOnCoordinator(FillPicture(controller->Reel, controller->currentPic, false));
    // The stored flag is cleared on use, so this hint appears once unless something sets the flag
    // to 1 again.
    if (GameStore::GetInt("FirstPicture") == 1) {
        LevelsController::SetTutorialToReel();
        GameStore::SetInt("FirstPicture", 0);
        LevelsController::ShowTutorial();
    }
    ResetTouchIdleTimer();
}

// The direction is read from the heights: a target above the start counts as hiding the slider.
// The row's alpha then follows the curve forwards, and for a downward move it follows the curve
// backwards.
Routine Anim::ShowSlider(Ref<Transform> slider, float targetY) {
    if (!slider) co_return;
    const Vector3 start = slider->localPosition();
    const bool hiding = start.y < targetY;
    const float duration = instance ? instance->sliderMoveDuration : 0.0f;
    float elapsed = 0;
    // The row is shifted by differences and never set to a fixed place, so it keeps whatever
    // position it had. It is looked up on each call because it may disappear during the slide.
    auto moveRow = [](float dy) {
        if (GroupProgress* row = GroupProgress::instance.get()) {
            Transform* t = row->transform();
            t->SetLocalPosition(t->localPosition() + Vector3(0, dy, 0));
        }
    };
    auto fadeRow = [](float alpha) {
        if (GroupProgress* row = GroupProgress::instance.get()) row->ChangeAlpha(alpha);
    };
    while (slider) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        // Read before the slider is moved, so that the row can be given this step's share of the
        // travel.
        const float yPrev = slider->localPosition().y;
        const float y = Interpolate(start.y, targetY, LevelMoveCurve(t));
        slider->SetLocalPosition(Vector3(start.x, y, start.z));
        // The row of inner levels moves a little with the slider and fades in as it leaves.
        moveRow((y - yPrev) / 3.5f);
        fadeRow(hiding ? LevelMoveCurve(t) : LevelMoveCurve(1 - t));
        if (t >= 1) {
            // The curve's last value may miss the target slightly; adding the remainder makes the
            // row's total exactly the slider's travel divided by 3.5. A slide from 0 to 35 moves
            // the row by 10.
            moveRow((targetY - y) / 3.5f);
            fadeRow(hiding ? LevelMoveCurve(1) : LevelMoveCurve(0));
            slider->SetLocalPosition(Vector3(start.x, targetY, start.z));
            co_return;
        }
        co_await NextFrame{};
    }
}

// The zoom starts from the current field of view, so one that begins before another has finished
// takes over without a jump. The camera's transform serves only to end the loop when that camera
// is gone.
Routine Anim::ZoomCamera(bool increase) {
    Camera* camera = Camera::main();
    if (!camera) co_return;
    Ref<Transform> cameraTransform = camera->transform();
    const float start = camera->fieldOfView;
    const float target = increase ? kZoomedFieldOfView : kPictureFieldOfView;
    const float duration = instance ? instance->FOVScaleDuration : 0.3f;
    float elapsed = 0;
    while (cameraTransform) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        if (Camera* main = Camera::main()) main->fieldOfView = Interpolate(start, target, LevelMoveCurve(t));
        if (t >= 1) {
            if (Camera* main = Camera::main()) main->fieldOfView = target;
            co_return;
        }
        co_await NextFrame{};
    }
}

// ---------------------------------------------------------------------------------------------
// Picture fill

Routine Anim::FillPicture(Ref<spool::Reel> reel, Ref<Picture> pic, bool antiDouble) {
    Anim* coordinator = instance.get();
    // A confirmation left from an earlier picture must be cleared here, or the wait for the
    // new-picture control below would end at once.
    if (coordinator) coordinator->showNewPic = false;
    // This flag keeps the fill alive: the loop below stops in the first step that finds it
    // cleared.
    if (LevelsController* controller = LevelsController::instance.get()) controller->FillPicture = true;
    if (!reel || !pic || !reel->myReel) co_return;
    const bool last = pic->LastIteration(1);
    const bool preLast = pic->LastIteration(2);
    const MainLevel* level = MainLevel::Current.get();
    // A won challenge paints two stages, unless one stage finishes the picture or the first
    // fill of the next picture has already been given the second stage.
    const bool paintsTwo = level && level->challenge && !last && !antiDouble;
    Ref<Transform> body = reel->myReel->transform();
    const Vector3 s0 = body->localScale();
    // The spool shrinks to 0.55 when this fill finishes the picture and to 0.1 otherwise. The
    // condition must stay the exact opposite of the one that shows the win screen below, or the
    // spool would not match the outcome.
    const float emptied = (last || (preLast && paintsTwo)) ? 0.55f : 0.1f;
    const Vector3 s1(emptied, emptied, s0.z);
    const float stageDuration = coordinator ? coordinator->pictureFillDuration : 1.0f;
    const float wholeDuration = paintsTwo ? stageDuration * 2 : stageDuration;
    float stageElapsed = 0, wholeElapsed = 0, idle = 0;
    bool stageToAdd = true;

    while (true) {
        LevelsController* controller = LevelsController::instance.get();
        if (!controller || !controller->FillPicture) co_return;  // cancelled by a new level
        if (!reel || !pic || !body) co_return;
        // Without a finger neither clock advances, so painting pauses and later resumes where it
        // stopped. Idle time adds up over untouched steps and restarts when the hand is shown,
        // which repeats the hint about every 3 seconds.
        if (!FingerDown()) {
            idle += Time::deltaTime();
            if (idle > kHintAfterIdleSeconds) {
                idle = 0;
                ShowHandAtReel();
            }
            co_await NextFrame{};
            continue;
        }
        LevelsController::HideTutorial();
        // Two clocks run together: the stage clock drives the picture and restarts for a second
        // stage, while the whole clock empties the spool in one sweep. With two stages of 1 s,
        // after 1.5 s the picture is halfway through its second stage and the spool has done three
        // quarters of its shrinking.
        stageElapsed += Time::deltaTime();
        wholeElapsed += Time::deltaTime();
        const float v = s0.x + (s1.x - s0.x) * Progress(wholeElapsed, wholeDuration);
        body->SetLocalScale(Vector3(v, v, s0.z));
        Vector3 euler = body->localEulerAngles();
        body->SetLocalEulerAngles(
            Vector3(euler.x, euler.y + Time::deltaTime() * reel->reelRotateInPicture, euler.z));
        const float p = Progress(stageElapsed, stageDuration);
        pic->Fill(p);
        reel->UpdateWindScale();
        // The first stage has just been drawn in full by the Fill call above, so the stage number
        // may now advance. Time beyond the stage is carried over: 1.03 s of a 1 s stage leaves
        // 0.03 s for the next. The continue skips the finished test, which would otherwise end the
        // loop one stage early.
        if (paintsTwo && stageToAdd && stageElapsed >= stageDuration) {
            pic->FillStage += 1;
            stageElapsed -= stageDuration;
            stageToAdd = false;
            co_await NextFrame{};
            continue;
        }
        if (p < 1) {
            co_await NextFrame{};
            continue;
        }
        break;
    }

    pic->Fill(1);
    body->SetLocalScale(s1);
    reel->UpdateWindScale();
    Haptics::MediumPulse();
    if (LevelsController* controller = LevelsController::instance.get();
        controller && controller->levelCounter == 2)
        ReviewPromptManager::ShowReviewFlow();
    // An unfinished picture ends here with the win screen and both flags cleared; only a finished
    // one goes on to the celebration.
    if (!last && !(preLast && paintsTwo)) {
        LevelsController::ShowWinScreen();
        if ((coordinator = instance.get())) coordinator->showNewPic = false;
        if (LevelsController* controller = LevelsController::instance.get()) controller->FillPicture = false;
        co_return;
    }

    // The picture is finished: it celebrates, replays its painting and offers the next one.
    StartOnCoordinator(ZoomCamera(true));
    Audio::Play("PictureCompleteSound");
    if ((coordinator = instance.get()) && coordinator->repeatPictureFill) co_await FillAgain(pic);
    Haptics::HeavyPulse();
    LevelsController::WinPicture();
    // From here the routine waits until ShowNewPicAllow raises showNewPic or the coordinator is
    // gone. The level numbers are advanced and saved before that flag rises, so the next picture
    // is requested after the save.
    if ((coordinator = instance.get()) && coordinator->newPicButton)
        coordinator->newPicButton->SetActive(true);
    while ((coordinator = instance.get()) && !coordinator->showNewPic) co_await NextFrame{};
    if (!coordinator) co_return;
    StartOnCoordinator(ZoomCamera(false));
    LevelsController* controller = LevelsController::instance.get();
    if (!controller) co_return;
    // Cleared while the next picture is being fetched; the nested FillPicture call sets it again.
    controller->FillPicture = false;
    co_await controller->GetNewPic();
    if (GameStore::GetInt("SecondPicture") == 1) {
        ShowHandAtReel();
        GameStore::SetInt("SecondPicture", 0);
    }
    if (!(controller = LevelsController::instance.get())) co_return;
    // The reel and picture are read only after GetNewPic has finished, so the fill works on the
    // new ones. If this fill painted two stages to finish the old picture, true is passed and the
    // next fill is held to one.
    co_await FillPicture(controller->Reel, controller->currentPic, preLast && paintsTwo);
    // The nested fill can return early with the run flag still set, for example when there is no
    // reel, so both flags are cleared again here.
    if ((coordinator = instance.get())) coordinator->showNewPic = false;
    if ((controller = LevelsController::instance.get())) controller->FillPicture = false;
}

Routine Anim::FillAgain(Ref<Picture> pic) {
    if (!pic) co_return;
    // The replay gives each group the time of one normal stage: 4 groups at 1.5 s each take 6 s.
    // It needs no finger and runs on its own.
    const float duration = (instance ? instance->pictureFillDuration : 1.0f) * float(pic->GroupsAmount);
    float elapsed = 0;
    while (pic) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        if (t >= 1) {
            pic->FillClear(1);
            co_return;
        }
        pic->FillClear(t);
        co_await NextFrame{};
    }
}

// Each call advances both level counters by one, so the button is hidden in the same call. The
// flag is raised last because it releases the waiting FillPicture routine.
void Anim::ShowNewPicAllow() {
    if (LevelsController* controller = LevelsController::instance.get()) {
        controller->levelNum += 1;
        controller->levelCounter += 1;
        controller->dontIncreaseLevel = true;
        controller->SaveGame();
    }
    if (GameObject* button = newPicButton.get()) button->SetActive(false);
    showNewPic = true;
}

// ---------------------------------------------------------------------------------------------
// Model fill: one picture part per tap on the reel

RoutineHandle Anim::Fill(Ref<spool::Reel> reel) {
    if (isAnimated || coroutine) return {};
    // Both flags are set before the routine starts, because FillModel may end in its first step
    // and clear them; setting them afterwards would leave input locked.
    isAnimated = true;
    isFolding = true;
    RoutineHandle handle = StartOnCoordinator(FillModel(reel));
    // A fill that ended in its first step has already cleared the flags and the handle.
    if (handle && isAnimated) coroutine = handle;
    return handle;
}

namespace {

// A missing renderer or material is skipped, so a part without a bridge still runs through both
// stages and is counted.
void SetOffset(MeshRenderer* renderer, Vector2 offset) {
    if (!renderer) return;
    if (auto material = renderer->material()) material->mainTextureOffset = offset;
}

// Undoes what Fill set. Each exit from FillModel has to pass through here, or later fills would be
// refused.
void EndModelFill() {
    Anim::isAnimated = false;
    Anim::isFolding = false;
    Anim::coroutine = RoutineHandle();
}

}  // namespace

Routine Anim::FillModel(Ref<spool::Reel> reel) {
    // completeAmount is both the number of finished parts and the index of the next one, so
    // reaching n means nothing is left to fill.
    const int n = reel ? int(reel->pictureParts.size()) : 0;
    if (!reel || n == 0 || reel->completeAmount >= n || !reel->myReel) {
        EndModelFill();
        co_return;
    }
    GameObject* partObject = reel->pictureParts[reel->completeAmount].get();
    Transform* bridgeTransform = partObject && partObject->transform()->childCount() > 0
                                     ? partObject->transform()->GetChild(0)
                                     : nullptr;
    Ref<MeshRenderer> part = partObject ? partObject->GetComponent<MeshRenderer>() : nullptr;
    Ref<MeshRenderer> bridge =
        bridgeTransform ? bridgeTransform->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    Bridge* angles = bridgeTransform ? bridgeTransform->gameObject()->GetComponent<Bridge>() : nullptr;
    const float a0 = angles ? angles->startYAngle : 0.0f;
    // Despite its name, angleYDelta is used as the end angle and not as a difference: the bridge
    // turns from startYAngle to this value over all parts.
    const float a1 = angles ? angles->angleYDelta : 0.0f;
    Ref<Transform> body = reel->myReel->transform();
    const Vector3 s0 = body->localScale();
    // Each part takes an equal share of 0.9 from the spool's scale. With 3 parts and a scale of 1,
    // the taps leave 0.7, 0.4 and 0.1.
    const Vector3 s1(s0.x - 0.9f / float(n), s0.y - 0.9f / float(n), s0.z);
    // The same share sets the turning speed: with 3 parts it is 0.3, giving -180 degrees per
    // second, or about -54 degrees over the 0.3 s stage.
    const float spin = 0.9f / float(n);
    Ref<Transform> bridgeRef = bridgeTransform;
    Vector3 r0 = bridgeTransform ? bridgeTransform->localEulerAngles() : Vector3(0);
    // The start angle comes from the finished count and not from the bridge's present pose. With
    // angles 0 to 90, 3 parts and one finished, it is 30; the spool then shrinks from 0.7 to 0.4,
    // which makes the target 60, where the next part starts.
    r0.y = a0 + (a1 - a0) * float(reel->completeAmount) / float(n);
    // The bridge turns as far as the spool has been emptied after this step.
    const float bridgeTargetY = a0 + (a1 - a0) * (0.9f - (s1.x - 0.1f)) / 0.9f;

    float elapsed = 0;
    while (true) {
        if (!reel || !body) {
            EndModelFill();
            co_return;
        }
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, 0.3f);
        // The loop leaves before drawing the final step, so the lines after it must set the end
        // values of bridge, spool and texture.
        if (t >= 1) break;
        const float x = s0.x + t * (s1.x - s0.x);
        body->SetLocalScale(Vector3(x, x, s0.z));
        const Vector3 euler = body->localEulerAngles();
        body->SetLocalEulerAngles(Vector3(euler.x, euler.y + Time::deltaTime() * spin * -600.0f, euler.z));
        if (bridgeRef) bridgeRef->SetLocalEulerAngles(Vector3(r0.x, r0.y + t * (bridgeTargetY - r0.y), r0.z));
        // The bridge texture slides from -1 to 0 in this stage and from 0 to 1 in the next, while
        // the part's own texture goes from -1 to 0 only in the second.
        SetOffset(bridge.get(), Vector2(0, t - 1));
        co_await NextFrame{};
    }
    if (bridgeRef) bridgeRef->SetLocalEulerAngles(Vector3(r0.x, bridgeTargetY, r0.z));
    body->SetLocalScale(s1);
    SetOffset(bridge.get(), Vector2(0, 0));
    // The second stage begins in the step that ended the first.
    elapsed = 0;
    // Time is added after the wait here, so the first pass draws t = 0 without losing a step. A
    // renderer that disappears is skipped by SetOffset, and the stage still runs to its end.
    while (true) {
        const float t = Progress(elapsed, 0.5f);
        if (t >= 1) break;
        SetOffset(bridge.get(), Vector2(0, t));
        SetOffset(part.get(), Vector2(0, t - 1));
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
    SetOffset(part.get(), Vector2(0, 0));
    SetOffset(bridge.get(), Vector2(0, 1));
    // The part counts only once both stages are done, and before the flags are cleared, so the
    // next accepted tap picks the following part.
    if (reel) reel->completeAmount += 1;
    EndModelFill();
}

}  // namespace spool
