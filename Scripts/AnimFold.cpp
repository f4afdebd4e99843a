// The fold animation and the short feedback moves of the animation coordinator.
#include <algorithm>

#include "Scripts/Anim.h"
#include "Scripts/Audio.h"
#include "Scripts/GameStore.h"
#include "Scripts/Line.h"
#include "Scripts/LevelsController.h"
#include "Scripts/MainLevel.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TouchController.h"
#include "Scripts/Tutorial.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Haptics.h"

namespace spool {

namespace {

// Counts the release points folds have passed, so that Fold can tell whether the animation it
// just started already let input in during its first step.
unsigned foldReleases = 0;

float ReleaseTiming() {
    TouchController* controller = TouchController::instance.get();
    return controller ? controller->foldProcessEndTiming : 0.7f;
}

// Lets input in again and lets the next fold start; a fold does this once, at its release point.
void ReleaseFold() {
    Anim::coroutine = RoutineHandle();
    Anim::isFolding = false;
    Anim::isAnimated = false;
    ++foldReleases;
}

bool Holds(const std::vector<Ref<Transform>>& list, const Transform* t) {
    return std::any_of(list.begin(), list.end(), [t](const Ref<Transform>& r) { return r.get() == t; });
}

void Forget(std::vector<Ref<Transform>>& list, const Transform* t) {
    std::erase_if(list, [t](const Ref<Transform>& r) { return !r || r.get() == t; });
}

// The angle each bend had when its hint wiggle began: a touch during the wiggle must take the
// bend's resting angle, not the wiggled one, as the angle a re-fold returns to.
struct WiggleStart {
    Ref<BendDeformer> bend;
    float angle = 0;
};
std::vector<WiggleStart> wiggleStarts;

const WiggleStart* FindWiggleStart(const BendDeformer& bend) {
    std::erase_if(wiggleStarts, [](const WiggleStart& w) { return !w.bend; });
    for (const WiggleStart& w : wiggleStarts)
        if (w.bend.get() == &bend) return &w;
    return nullptr;
}

// Holds a bend's resting angle for as long as its wiggle routine lives.
class WiggleRecord {
public:
    WiggleRecord(BendDeformer& bend, float angle) : bend_(&bend) {
        ForgetBend(bend);
        wiggleStarts.push_back({&bend, angle});
    }
    ~WiggleRecord() {
        if (BendDeformer* bend = bend_.get()) ForgetBend(*bend);
    }
    WiggleRecord(const WiggleRecord&) = delete;
    WiggleRecord& operator=(const WiggleRecord&) = delete;

private:
    static void ForgetBend(const BendDeformer& bend) {
        std::erase_if(wiggleStarts, [&](const WiggleStart& w) { return !w.bend || w.bend.get() == &bend; });
    }
    Ref<BendDeformer> bend_;
};

}  // namespace

float Anim::FoldCurveAt(float t) {
    return Ease(&Anim::FoldCurve, t);
}

RoutineHandle Anim::Fold(bool& folded, Ref<BendDeformer>& completedBend, Ref<Transform> transform,
                         Ref<BendDeformer> bend, float myAngle, float angle, float endTop) {
    Anim* coordinator = instance.get();
    if (!coordinator) return {};
    if (endTop < 0) endTop = coordinator->endTop;
    if (isFolding) return {};
    isAnimated = true;
    isFolding = true;
    const unsigned releasesBefore = foldReleases;
    RoutineHandle handle = coordinator->StartCoroutine(Deform(transform, bend, myAngle, angle, endTop));
    if (foldReleases == releasesBefore) coroutine = handle;
    folded = myAngle != 0;
    completedBend = bend;
    ResetIdleTimer();
    return handle;
}

void Anim::FireFoldBurst(Transform* hinge, BendDeformer* bend) {
    std::erase_if(foldParticles, [](const Ref<ParticleSystem>& p) { return !p; });
    if (foldParticles.empty()) return;
    Ref<ParticleSystem> burst = foldParticles.front();
    foldParticles.erase(foldParticles.begin());
    foldParticles.push_back(burst);
    RotatePivot* pivot = hinge ? hinge->GetComponent<RotatePivot>() : nullptr;
    if (Transform* strip = pivot ? pivot->GetLine() : nullptr) {
        burst->transform()->SetRotation(strip->rotation());
        if (const Line* line = strip->GetComponent<Line>()) TintBurst(*burst, *line);
    }
    burst->transform()->SetPosition(bend->transform()->position());
    burst->Play();
}

Routine Anim::Deform(Ref<Transform> transform, Ref<BendDeformer> bend, float myAngle, float angle,
                     float endTop) {
    Anim* coordinator = instance.get();
    LevelsController* controller = LevelsController::instance.get();
    bool released = false;
    const auto releaseOnce = [&released] {
        if (released) return;
        released = true;
        ReleaseFold();
    };
    if (!coordinator || !transform || !bend) {
        releaseOnce();
        co_return;
    }
    if (Tutorial::IsHere()) Tutorial::instance->IncreaseStage();
    if (controller && controller->foldsAmount >= 1) GameStore::SetInt("FirstLevel", 0);
    if (controller && myAngle == 0) controller->foldsAmount += 1;
    Audio::Play("FoldSound");
    LevelsController::HideTutorial();
    if (coordinator->transformShift < 0) coordinator->transformShift = defaultShift;
    bend->isShaking = false;

    const float startAngle = bend->Angle();
    const float startTop = bend->Top();
    Ref<Transform> axis = bend->Axis();
    const Vector3 startAxisPos = axis->localPosition();
    bool burstFired = false;
    if (myAngle != 0) {
        coordinator->FireFoldBurst(transform.get(), bend.get());
        burstFired = true;
    }
    const float particlesMoment = 0.8f;
    float targetAxisX = startAxisPos.x;
    if (coordinator->shiftTransform)
        targetAxisX += myAngle == 0 ? coordinator->transformShift : -coordinator->transformShift;
    if (!coordinator->changeTop) endTop = bend->Top();
    Haptics::MediumPulse();

    // The hinge takes its target at once; the engine reads Euler angles back in [0, 360), so a
    // negative target reads back 360 higher and the per-frame value runs from there to it.
    const Vector3 current = transform->localEulerAngles();
    transform->SetLocalEulerAngles({current.x, current.y, myAngle});
    const Vector3 startMyAngle = transform->localEulerAngles();
    coordinator->StartCoroutine(coordinator->UpdateCameraDataRoutine());
    if (MainLevel* level = MainLevel::Current.get()) level->DecreaseMoves();

    const float duration = coordinator->FoldDuration;
    const float releaseAt = ReleaseTiming();
    float elapsed = 0;
    while (true) {
        // A strip removed mid-fold (the level was replaced) must not keep input locked.
        if (!transform || !bend || !axis) {
            releaseOnce();
            co_return;
        }
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        const float c = FoldCurveAt(t);
        transform->SetLocalEulerAngles(
            {startMyAngle.x, startMyAngle.y, Interpolate(startMyAngle.z, myAngle, c)});
        bend->SetAngle(Interpolate(startAngle, angle, c));
        bend->SetTop(Interpolate(startTop, endTop, c));
        axis->SetLocalPosition({Interpolate(startAxisPos.x, targetAxisX, c), startAxisPos.y, startAxisPos.z});
        if (t >= particlesMoment && !burstFired) {
            coordinator->FireFoldBurst(transform.get(), bend.get());
            burstFired = true;
        }
        if (t >= releaseAt) releaseOnce();
        if (t >= 1) break;
        co_await NextFrame{};
    }
    // A fold always lets input in by its end, whatever release point the scene asks for.
    releaseOnce();

    if (Tutorial::IsHere()) Tutorial::instance->StartNewStage();
    axis->SetLocalPosition({targetAxisX, startAxisPos.y, startAxisPos.z});
    transform->SetLocalEulerAngles({startMyAngle.x, startMyAngle.y, myAngle});
    bend->SetAngle(angle);
    bend->SetTop(endTop);
    if (ParticleSystem* burst = coordinator->foldEffectParticles.get())
        burst->transform()->SetParent(nullptr);
    if (LevelsController* levels = LevelsController::instance.get(); levels && levels->foldsAmount <= 1)
        LevelsController::ShowTutorial();
}

float Anim::RestingAngle(const BendDeformer& bend) {
    if (bend.isShaking)
        if (const WiggleStart* start = FindWiggleStart(bend)) return start->angle;
    return bend.Angle();
}

Routine Anim::ShakeFold(Ref<BendDeformer> bend) {
    if (!bend) co_return;
    // A wiggle that starts during another one keeps the first one's resting angle.
    const float startAngle = RestingAngle(*bend);
    bend->isShaking = true;
    const WiggleRecord record(*bend, startAngle);
    const float duration = 0.35f;
    float elapsed = 0;
    while (bend && bend->isShaking) {
        elapsed += Time::deltaTime();
        const float t = elapsed / duration;
        // The wiggle only ever opens the fold a little: past its resting angle the flap would
        // pass through the part below it.
        const float opening = std::max(0.0f, Ease(&Anim::showFoldCurve, t));
        bend->SetAngle(startAngle + opening * -10.0f);
        if (t >= 1) {
            bend->isShaking = false;
            bend->SetAngle(startAngle);
            break;
        }
        co_await NextFrame{};
    }
    // A fold that clears the flag takes the bend over from the wiggled angle.
    ResetIdleTimer();
}

Routine Anim::ShakePart(Ref<Transform> bend) {
    Anim* coordinator = instance.get();
    if (!coordinator || !bend || Holds(coordinator->shakedBends, bend.get())) co_return;
    coordinator->shakedBends.push_back(bend);
    Audio::Play("WrongSound");
    const float duration = 0.3f;
    const Vector3 startEuler = bend->localEulerAngles();
    float elapsed = 0;
    while (bend) {
        elapsed += Time::deltaTime();
        const float t = elapsed / duration;
        bend->SetLocalEulerAngles(
            {startEuler.x + Ease(&Anim::shakeBendCurve, t), startEuler.y, startEuler.z});
        if (t >= 1) {
            bend->SetLocalEulerAngles(startEuler);
            break;
        }
        co_await NextFrame{};
    }
    if ((coordinator = instance.get())) Forget(coordinator->shakedBends, bend.get());
}

Routine Anim::Stretch(Ref<Transform> transform) {
    // The stretch runs on the hinge that was refused, not on this coordinator: it must stop if
    // the coordinator goes first.
    const Ref<Anim> self = this;
    if (!transform || Holds(shakedBends, transform.get())) co_return;
    shakedBends.push_back(transform);
    const Vector3 startScale = transform->localScale();
    Audio::Play("WrongSound");
    const float duration = stretchDuration;
    float elapsed = 0;
    while (transform) {
        elapsed += Time::deltaTime();
        const float t = Progress(elapsed, duration);
        transform->SetLocalScale(
            {startScale.x + Ease(&Anim::lineStretchCurve, t) * stretchBy, startScale.y, startScale.z});
        if (t >= 1) {
            transform->SetLocalScale(startScale);
            break;
        }
        co_await NextFrame{};
        if (!self) co_return;
    }
    Forget(shakedBends, transform.get());
}

Vector3 Anim::RotatePointAroundPivot(Vector3 point, Vector3 pivot, Vector3 angles) {
    return pivot + math::Euler(angles) * (point - pivot);
}

}  // namespace spool
