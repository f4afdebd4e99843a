/*
 * Guides the player through scripted folds by limiting which hinge may move. Initialize publishes
 * the object in `instance` and borrows the hand; StartNewStage then shows the hand and the
 * highlight for `stage`, and IncreaseStage hides both and advances, so the two calls alternate.
 * CanDo answers from `instance` and `stage`. Once `stage` passes the last position, StartNewStage
 * puts the hand back and clears `instance`, which lifts the restriction.
 */
#include "Scripts/Tutorial.h"

#include <algorithm>
#include <cmath>

#include "Scripts/LevelsController.h"
#include "Scripts/RotatePivot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"
#include "platform/ui/Animator.h"

namespace spool {

Ref<Tutorial> Tutorial::instance;

void Tutorial::describe(Fields& f) {
    f("tutorialPositions", tutorialPositions);
    f("pivotsQueue", pivotsQueue);
    f("areas", areas);
    f("stage", stage);
}

void Tutorial::OnDestroy() {
    // Another tutorial may have taken over `instance` in the meantime, so only its current holder
    // clears it.
    if (instance == this) instance = nullptr;
}

void Tutorial::Initialize() {
    // Set before the hand is looked up, so hinges are restricted even when there is no hand to
    // show.
    instance = this;
    LevelsController* controller = LevelsController::instance.get();
    GameObject* hand = controller ? controller->tutorial.get() : nullptr;
    tutorial = hand ? hand->transform() : nullptr;
    if (!tutorial) return;
    startPos = tutorial->position();
    if (!tutorialPositions.empty()) tutorial->SetPosition(tutorialPositions.front());
}

void Tutorial::SetHandSecond(bool second) {
    Transform* hand = tutorial.get();
    Transform* first = hand && hand->childCount() > 0 ? hand->GetChild(0) : nullptr;
    if (Animator* animator = first ? first->gameObject()->GetComponent<Animator>() : nullptr)
        animator->SetBool("Second", second);
}

void Tutorial::StartNewStage() {
    if (tutorial) tutorial->gameObject()->SetActive(true);
    SetHandSecond(false);
    // The current stage's area is shown and pulses; an area object listed again for a later
    // stage is the same object and stays shown; every other area is hidden.
    GameObject* shown = nullptr;
    for (size_t i = 0; i < areas.size(); ++i) {
        GameObject* area = areas[i].get();
        if (!area) continue;
        // With areas A, B, A at stage 2, A is hidden at index 0 and shown again at index 2;
        // `shown` protects only repeats after the current index.
        const bool current = int(i) == stage || (shown && area == shown);
        if (current) {
            area->SetActive(true);
            areaCoroutine = StartCoroutine(ShowArea(area));
            shown = area;
        } else {
            area->SetActive(false);
        }
    }
    // The number of positions alone decides when the tutorial ends, whatever the length of the
    // other two lists.
    if (stage < int(tutorialPositions.size())) {
        if (tutorial) tutorial->SetPosition(tutorialPositions[size_t(stage)] + transform()->position());
        return;
    }
    // No stage left: the hand goes back to where it was and every hinge may move again.
    if (tutorial) {
        tutorial->gameObject()->SetActive(false);
        SetHandSecond(true);
        tutorial->SetPosition(startPos);
    }
    if (instance == this) instance = nullptr;
}

void Tutorial::IncreaseStage() {
    stage += 1;
    if (tutorial) tutorial->gameObject()->SetActive(false);
    if (areaCoroutine) StopCoroutine(areaCoroutine);
    areaCoroutine = RoutineHandle();
    for (auto& area : areas)
        if (GameObject* object = area.get()) object->SetActive(false);
}

// `area` is taken by value so that the coroutine keeps its own reference across frames. Both loops
// test it again after each wait, so a removed area ends the routine.
Routine Tutorial::ShowArea(Ref<GameObject> area) {
    auto setAlpha = [&area](float alpha) {
        SpriteRenderer* sprite = area ? area->GetComponent<SpriteRenderer>() : nullptr;
        if (sprite) sprite->color.a = alpha;
    };
    float elapsed = 0;
    while (area) {
        elapsed += Time::deltaTime();
        // The fade takes 0.1 s: after 0.05 s alpha is 0.5.
        const float alpha = elapsed / 0.1f;
        if (alpha >= 1) break;
        setAlpha(alpha);
        co_await NextFrame{};
    }
    setAlpha(1);
    elapsed = 0;
    while (area) {
        elapsed += Time::deltaTime();
        // One swing lasts 2π/3, about 2.1 s, and starts from 0.75.
        const float alpha = std::min(0.75f + 0.25f * std::sin(3.0f * elapsed), 1.0f);
        if (alpha >= 1) {
            setAlpha(1);
            co_return;
        }
        setAlpha(alpha);
        co_await NextFrame{};
    }
}

bool Tutorial::IsHere() {
    return static_cast<bool>(instance);
}

bool Tutorial::CanDo(const RotatePivot* pivot) {
    Tutorial* running = instance.get();
    if (!running) return true;
    // A stage without an entry blocks every hinge: with four entries, stage 4 gives false until
    // StartNewStage clears `instance`.
    if (running->stage < 0 || running->stage >= int(running->pivotsQueue.size())) return false;
    return running->pivotsQueue[size_t(running->stage)] == pivot;
}

}  // namespace spool
