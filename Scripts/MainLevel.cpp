/*
 * Runs a level made of several inner levels that are played one after another. Initialize turns
 * the configured `Levels` into run-time state and hides them; ActivateLevelRoutine then shows the
 * one at `LevelsID` and slides it in. Wound strips arrive through IncreaseDestroyed, which calls
 * NextLevel once the inner level is complete, and that either starts the routine again or hands
 * over to the picture. In a challenge, DecreaseMoves counts down and WaitForFail decides the
 * outcome after the animations end. `LevelsID` indexes both `Levels` and `InnerLevels`, so the two
 * lists must stay in step. The last part holds editing aids that rebuild the list and normalise
 * scales.
 */
#include "Scripts/MainLevel.h"

#include <algorithm>

#include "Scripts/Anim.h"
#include "Scripts/CameraScale.h"
#include "Scripts/GroupProgress.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/Orvix.h"
#include "Scripts/Reel.h"
#include "Scripts/ReviewPromptManager.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/Tutorial.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/Fields.h"
#include "platform/services/Haptics.h"

namespace spool {

Ref<MainLevel> MainLevel::Current;
bool MainLevel::IsGroupCompleted = false;

void LevelConfig::describe(Fields& f) {
    f("level", level);
    f("moves", moves);
}

void InnerLevel::ActivateLines(bool enable) {
    for (auto& line : Lines)
        if (Line* strip = line.get()) strip->gameObject()->SetActive(enable);
}

void MainLevel::describe(Fields& f) {
    f("challenge", challenge);
    f("Levels", Levels);
    f("InnerLevelObjects", InnerLevelObjects);
}

// Checks the entries in order and returns the first problem as text, such as "Levels[1].moves:
// must be at least 1, got 0"; an empty string means none was found.
std::string MainLevel::Validate() const {
    if (Levels.empty()) return "Levels: the inner levels list is empty";
    for (size_t i = 0; i < Levels.size(); ++i) {
        const std::string where = "Levels[" + std::to_string(i) + "]";
        const GameObject* root = Levels[i].level.get();
        if (!root) return where + ".level: not set";
        // An inner level is a sub-tree of the template; its own root (or above) would make the
        // level contain itself and play forever.
        for (const GameObject* o = gameObject(); o; o = o->parentObject())
            if (o == root) return where + ".level: is the template's own root \"" + root->name + "\", not an inner level below it";
        // The hinges refuse every move while the moves of the inner level are not positive.
        if (Levels[i].moves < 1)
            return where + ".moves: must be at least 1, got " + std::to_string(Levels[i].moves);
        // Passing true includes inactive objects, so a strip that is switched off still counts.
        if (root->GetComponentsInChildren<Line>(true).empty()) return where + ".level: holds no strip";
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Set-up

void MainLevel::Initialize(Reel* sceneReel) {
    IsGroupCompleted = false;
    Current = this;
    if (LevelsController* controller = LevelsController::instance.get();
        controller && controller->levelCounter == 2)
        ReviewPromptManager::LoadReview();
    // SetLines has to run before SetReels, which divides by the number of strips, and before
    // CreateItems, which needs the number of inner levels.
    SetLines();
    SetReels(sceneReel);
    SetPicture();
    ActivateLevels(false);
    GroupProgress::CreateItems(int(InnerLevels.size()));
}

void MainLevel::SetLines() {
    // Both lists are emptied first, so a second call does not count strips twice.
    InnerLevels.clear();
    AllLines.clear();
    if (Levels.empty()) {
        Log::Error(gameObject()->name + "'s inner levels list is empty");
        return;
    }
    for (const LevelConfig& config : Levels) {
        InnerLevel inner;
        inner.moves = config.moves;
        // A config without a root still gets an entry with no strips, which keeps the indexes of
        // `InnerLevels` equal to those of `Levels`.
        if (GameObject* root = config.level.get())
            for (Line* line : root->GetComponentsInChildren<Line>(true)) inner.Lines.emplace_back(line);
        // Copied before `inner` is moved away in the next step, which would leave its list
        // unusable here.
        AllLines.insert(AllLines.end(), inner.Lines.begin(), inner.Lines.end());
        InnerLevels.push_back(std::move(inner));
    }
}

void MainLevel::SetReels(Reel* sceneReel) {
    reel = sceneReel;
    if (!sceneReel) return;
    // The increment is one strip's share of the whole level, not of one inner level: 3 strips in
    // the first and 5 in the second give 1/8, or 0.125, so the increments of all strips add up to
    // 1.
    sceneReel->woundAmount = 0;
    // A level without strips is refused when its template loads; keep the reel still anyway.
    sceneReel->increment = AllLines.empty() ? 0.0f : 1.0f / float(AllLines.size());
}

void MainLevel::SetPicture() {
    picture = GameObject::FindWithTag("Picture");
}

void MainLevel::ActivateLevels(bool enable) {
    for (const LevelConfig& config : Levels)
        if (GameObject* root = config.level.get()) root->SetActive(enable);
}

void MainLevel::ActivateLines(bool enable) {
    for (InnerLevel& inner : InnerLevels) inner.ActivateLines(enable);
}

// ---------------------------------------------------------------------------------------------
// Play

void MainLevel::ActivateLevel() {
    StartCoroutine(ActivateLevelRoutine());
}

// Places the inner level off to the left, waits two frames until its extent is known, then works
// out the final place and starts the slide. The routine ends once the slide has started, not when
// the level has arrived.
Routine MainLevel::ActivateLevelRoutine() {
    ActivateLevels(false);
    if (LevelsID < 0 || LevelsID >= int(Levels.size())) {
        Log::Warning(Log::Format("{0}: no inner level {1} to show", gameObject()->name, LevelsID));
        co_return;
    }
    // Held as a Ref because the object may be destroyed during the waits below; it is tested again
    // after them.
    Ref<GameObject> shown = Levels[LevelsID].level;
    const int moves = Levels[LevelsID].moves;
    LevelsController::UpdateMovesCounter(moves);
    currentMoves = moves;
    if (!shown) co_return;
    Vector3 target = shown->transform()->position();
    // Moved before it is activated, so it does not appear at its final place first.
    shown->transform()->SetPosition(target + Vector3(-20, 0, 0));
    shown->SetActive(true);
    for (BendDeformer* bend : shown->GetComponentsInChildren<BendDeformer>())
        if (auto* renderer = bend->GetComponent<MeshRenderer>()) renderer->SetCastShadows(false);
    if (Tutorial* guide = shown->GetComponent<Tutorial>()) guide->Initialize();
    if (LevelsController* controller = LevelsController::instance.get()) {
        // Cleared first, so the list holds only the pivots of the inner level being shown.
        controller->levelPivots.clear();
        for (RotatePivot* pivot : shown->GetComponentsInChildren<RotatePivot>())
            controller->levelPivots.emplace_back(pivot);
    }
    co_await NextFrame{};
    // Placed once its strips have been drawn folded (a strip part deforms from the frame after
    // it starts), so both their folded and their flat extent are known.
    co_await NextFrame{};
    if (!shown) co_return;
    // Keeps the start offset relative to the old target, so the slide covers the same distance
    // after LevelPlace changes the target. From x = 1 the level waits at -19, an offset of -20; if
    // the new target is x = 3, the slide starts at -17.
    const Vector3 slideFrom = shown->transform()->position() - target;
    target = CameraScale::LevelPlace(*shown, target);
    // A new level is framed before it is seen, unless the camera is coming back from the
    // picture: then it glides to the level's framing as the level slides in, and both arrive
    // together. Later inner levels are eased to.
    Vector3 view{0};
    float fieldOfView = 0;
    // The order of the tests matters: the glide request is taken only for the first inner level,
    // and ArrivalView fills `view` and `fieldOfView` only after that.
    const bool glide = LevelsID == 0 && CameraScale::TakeGlideToArrival() &&
                       CameraScale::ArrivalView(*shown, target, view, fieldOfView);
    if (LevelsID == 0 && !glide) CameraScale::FrameArrival(*shown, target);
    shown->transform()->SetPosition(target + slideFrom);
    // Both animations use the same runner and start together; this component runs them when there
    // is no Anim instance.
    Component* runner = Anim::instance.get();
    if (!runner) runner = this;
    if (glide) runner->StartCoroutine(Anim::GlideCamera(view, fieldOfView));
    runner->StartCoroutine(Anim::MoveLevel(shown, target));
}

// Compares, for each inner level already passed, the strips that have peeled with those counted,
// and credits the earliest one that is behind. With 3 peeled and 2 counted, the count becomes 3
// and the call returns true. At most one strip is credited per call.
bool MainLevel::CreditSkippedInnerLevel() {
    // A strip that began to peel off before its inner level was skipped arrives afterwards; it
    // is counted in its own inner level, never against the one being played.
    const int passed = std::min(LevelsID, int(InnerLevels.size()));
    for (int i = 0; i < passed; ++i) {
        InnerLevel& inner = InnerLevels[i];
        int peeled = 0;
        for (const Ref<Line>& line : inner.Lines)
            if (line && line->peeled) ++peeled;
        if (peeled > inner.DestroyedLines) {
            inner.DestroyedLines += 1;
            return true;
        }
    }
    return false;
}

void MainLevel::IncreaseDestroyed() {
    // Late strips are dealt with first, so they cannot complete the inner level now being played.
    if (CreditSkippedInnerLevel()) return;
    if (LevelsID < 0 || LevelsID >= int(InnerLevels.size())) {
        Log::Warning(Log::Format("{0}: a strip was wound after the last inner level", gameObject()->name));
        return;
    }
    InnerLevel& inner = InnerLevels[LevelsID];
    inner.DestroyedLines += 1;
    if (inner.DestroyedLines < int(inner.Lines.size())) return;
    // The listeners run before NextLevel, so they still see the `LevelsID` of the inner level just
    // completed.
    if (const ControlList* listeners = LevelsController::OnLevelEvent()) listeners->Invoke();
    Haptics::HeavyPulse();
    NextLevel();
}

void MainLevel::NextLevel() {
    Log::Info("Is there review flow?");
    LevelsController* controller = LevelsController::instance.get();
    const int counter =
        controller ? (challenge ? controller->challengeCounter : controller->levelCounter) : 0;
    // Sent before `LevelsID` goes up, so the step number counts from 1: completing inner level 0
    // reports step 1.
    Orvix::LevelStep(counter, LevelsID + 1, challenge);
    LevelsID += 1;
    if (MainLevel* current = Current.get()) current->WinLevel = true;
    if (GroupProgress* row = GroupProgress::instance.get()) row->NextItem();
    if (LevelsID < int(InnerLevels.size())) {
        StartCoroutine(ActivateLevelRoutine());
        return;
    }
    LevelsController::HideChallengeScreen();
    if (controller) controller->MiddleGame(picture.get());
    // Set after MiddleGame has been called, so code running inside that call still reads false.
    IsGroupCompleted = true;
}

// Leaves `WinLevel` and `IsGroupCompleted` as they are. Strips of the skipped inner level that are
// still on their way are counted later by CreditSkippedInnerLevel.
void MainLevel::DebugNextLevel() {
    LevelsID += 1;
    if (GroupProgress* row = GroupProgress::instance.get()) row->NextItem();
    if (LevelsID < int(InnerLevels.size())) {
        StartCoroutine(ActivateLevelRoutine());
        return;
    }
    if (LevelsController* controller = LevelsController::instance.get())
        controller->MiddleGame(picture.get());
}

// Outside a challenge nothing is counted, so `currentMoves` keeps its starting value. The move
// that takes it from 1 to 0 does not fail the level at once, since the strips it set off may still
// complete it.
void MainLevel::DecreaseMoves() {
    if (!challenge) return;
    currentMoves -= 1;
    Log::Info(Anim::isCompletingQueue ? "True" : "False");
    LevelsController::UpdateMovesCounter(currentMoves);
    if (GetMoves() <= 0) StartCoroutine(WaitForFail());
}

Routine MainLevel::WaitForFail() {
    // The inner level whose moves ran out: only its completion saves the challenge, not the
    // completion of an earlier inner level whose flag was never consumed.
    const int outOfMovesIn = LevelsID;
    while (Anim::isCompletingQueue || Anim::isAnimated) co_await NextFrame{};
    Log::Info("<color=red>Check Again</color>");
    MainLevel* current = Current.get();
    // `LevelsID` goes up when an inner level is completed, even the last one. If moves ran out in
    // inner level 1 and the index is 2 once the animations end, the challenge goes on and the flag
    // is cleared.
    if (current && current->LevelsID > outOfMovesIn) {
        current->WinLevel = false;
        co_return;
    }
    LevelsController* controller = LevelsController::instance.get();
    Orvix::LevelFail(controller ? controller->challengeCounter : 0, true);
    LevelsController::HideChallengeScreen();
    LevelsController::FailLevel();
}

int MainLevel::GetMoves() const {
    return Current ? Current->currentMoves : 0;
}

// Also true when there is no current level, because GetMoves then gives 0.
bool MainLevel::IsFailed() const {
    return GetMoves() <= 0;
}

// Reads this instance's own list, whereas GetMoves reads `Current`.
int MainLevel::GetStartMoves() const {
    if (LevelsID < 0 || LevelsID >= int(Levels.size())) return -1;
    return Levels[LevelsID].moves;
}

// Passing 1 asks about the previous inner level: with `LevelsID` 2 it looks at index 1, and 5
// strips with 3 wound give 2.
int MainLevel::GetLinesAmount(int decrease) {
    MainLevel* current = Current.get();
    if (!current) return 0;
    const int index = current->LevelsID - decrease;
    if (index < 0 || index >= int(current->InnerLevels.size())) return 0;
    const InnerLevel& inner = current->InnerLevels[index];
    return int(inner.Lines.size()) - inner.DestroyedLines;
}

// ---------------------------------------------------------------------------------------------
// Editing aids

void MainLevel::AssignLevels() {
    // Children without strips are listed as well; Validate reports those.
    Levels.clear();
    Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i) Levels.push_back({root->GetChild(i)->gameObject(), 10});
}

void MainLevel::SetLevelsFromArray() {
    Levels.clear();
    // Empty entries are copied too, and Validate reports them as not set.
    for (const auto& entry : InnerLevelObjects) Levels.push_back({entry, 20});
}

std::vector<Transform*> MainLevel::GetLevels() const {
    std::vector<Transform*> parents;
    for (Line* line : gameObject()->GetComponentsInChildren<Line>(true)) {
        Transform* parent = line->transform()->parent();
        if (parent && std::find(parents.begin(), parents.end(), parent) == parents.end())
            parents.push_back(parent);
    }
    return parents;
}

void MainLevel::NormalizeLevels() {
    StartCoroutine(NormalizeRoutine());
}

Routine MainLevel::NormalizeRoutine() {
    // Kept as Refs because the work spreads over several frames, in which a container may
    // disappear.
    std::vector<Ref<Transform>> containers;
    for (Transform* t : GetLevels()) containers.emplace_back(t);
    for (auto& container : containers)
        if (container) co_await NormalizeLevel(container);
}

namespace {

// Takes a snapshot, because reparenting while walking the live child list would shift the indexes
// and skip children.
std::vector<Ref<Transform>> DirectChildren(Transform* t) {
    std::vector<Ref<Transform>> children;
    for (int i = 0; i < t->childCount(); ++i) children.emplace_back(t->GetChild(i));
    return children;
}

void MoveAll(const std::vector<Ref<Transform>>& children, Transform* newParent) {
    for (auto& child : children)
        if (child) child->SetParent(newParent, true);
}

}  // namespace

Routine MainLevel::NormalizeLevel(Ref<Transform> t) {
    if (!t) co_return;
    // Collected before the children are moved out, since the search below the container would find
    // nothing afterwards.
    std::vector<Ref<Transform>> strips;
    for (Line* line : t->gameObject()->GetComponentsInChildren<Line>(true))
        strips.emplace_back(line->transform());
    std::vector<Ref<Transform>> children = DirectChildren(t.get());
    // With the children parked beside it, the container can be reset without disturbing them.
    // Moving them back afterwards turns its old scale and rotation into part of their own local
    // values.
    MoveAll(children, t->parent());
    t->SetLocalScale(Vector3(1));
    t->SetLocalRotation(Quaternion(1, 0, 0, 0));
    for (auto& strip : strips)
        if (strip) co_await NormalizeLine(strip);
    if (t) MoveAll(children, t.get());
}

Routine MainLevel::NormalizeLine(Ref<Transform> t) {
    if (!t) co_return;
    std::vector<Ref<Transform>> children = DirectChildren(t.get());
    for (auto& child : children) {
        if (!child) continue;
        child->SetParent(t->parent(), true);
        // Children with a LineBase keep the scale they get from the move; the others have theirs
        // pushed down to their leaves.
        if (!child->gameObject()->GetComponent<LineBase>()) ReScale(child.get());
    }
    t->SetLocalScale(Vector3(1));
    MoveAll(children, t.get());
    // Spreads the work out to one strip per frame.
    co_await NextFrame{};
}

// Works from the top down: a node hands its scale to its children, becomes 1, and the children are
// then treated the same way. Without rotation, a node of scale 3 with a leaf of scale 2 makes the
// leaf 6 on each axis, which is then cut to (6, 1, 1).
void MainLevel::ReScale(Transform* t) {
    if (!t) return;
    if (t->childCount() == 0) {
        // Leaves with this tag keep their full scale on all three axes.
        if (t->gameObject()->CompareTag("PivotCollider")) return;
        t->SetLocalScale(Vector3(t->localScale().x, 1, 1));
        return;
    }
    std::vector<Ref<Transform>> children = DirectChildren(t);
    MoveAll(children, t->parent());
    t->SetLocalScale(Vector3(1));
    MoveAll(children, t);
    // Recursion comes after the children are back under `t`, so they have already taken over its
    // scale and their parent has scale 1.
    for (auto& child : children) ReScale(child.get());
}

}  // namespace spool
