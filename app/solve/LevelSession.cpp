#include "app/solve/LevelSession.h"

#include <cmath>

#include "Scripts/Anim.h"
#include "Scripts/CameraScale.h"
#include "Scripts/CurveTower.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/MainLevel.h"
#include "Scripts/RotatePivot.h"
#include "app/host/GameHost.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedTouchSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/storage/KeyValueStore.h"

namespace spool {

namespace {

// Far more moves than any level needs: the limit must not refuse a move the search tries.
constexpr int kLiftedMoves = 1000000;
// Game seconds a single move, an inner level's slide-in or the start may take before the
// session gives up on the game ever becoming idle.
constexpr double kSettleSeconds = 30;
// Consecutive idle frames that count as settled: a fold's end and the completion it starts
// may leave one idle frame between them.
constexpr int kIdleFrames = 2;

LevelsController* Controller() { return LevelsController::instance.get(); }

MainLevel* LevelBeingPlayed() {
    LevelsController* controller = Controller();
    return controller ? controller->level.get() : nullptr;
}

/// Where a finger touches the hinge: the centre of its touch collider, else the hinge itself.
Vector3 TouchPoint(const RotatePivot& pivot) {
    for (BoxCollider* box : pivot.gameObject()->GetComponentsInChildren<BoxCollider>())
        if (box->gameObject()->CompareTag("PivotCollider")) return box->transform()->TransformPoint(box->center);
    return pivot.transform()->position();
}

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

LevelSession::LevelSession(HostOptions options, LevelPick pick)
    : options_(std::move(options)), pick_(std::move(pick)) {}

LevelSession::~LevelSession() = default;

void LevelSession::SeedStore(KeyValueStore& store, const LevelPick& pick) {
    // The first regular level is played from an empty store, as a new player meets it (with
    // its tutorial). Every other level gets the counters the game itself stores on reaching it.
    if (!pick.challenge && pick.index == 0) return;
    store.SetInt("FirstLevel", 0);
    if (pick.challenge) {
        const int counter = pick.challengeEveryN * (pick.index + 1) + 1;
        store.SetInt("LevelCounter", counter);
        store.SetInt("LevelNum", 0);
        store.SetInt("ChallengeNum", pick.index);
        store.SetInt("ChallengeCounter", pick.index + 1);
        store.SetInt("CompletedChallengeID", 0);
    } else {
        // The challenge slot of this counter counts as offered already, so the level is played.
        store.SetInt("LevelCounter", pick.index + 1);
        store.SetInt("LevelNum", pick.index);
        store.SetInt("ChallengeNum", 0);
        store.SetInt("ChallengeCounter", 1);
        store.SetInt("CompletedChallengeID", pick.index + 1);
    }
}

std::string LevelSession::StepFrame() {
    game_->Step();
    ++frames_;
    return game_->contentError();
}

bool LevelSession::Idle() const {
    LevelsController* controller = Controller();
    if (!controller || !controller->IsGameStarted) return false;
    if (Anim::isAnimated || Anim::isFolding || Anim::isCompleting || Anim::isCompletingQueue || Anim::coroutine)
        return false;
    // A tap is aimed where the hinge shows now: a camera still gliding would move it under
    // the finger, and a replayed line of moves would no longer meet the same hinges.
    if (const CameraScale* framing = CameraScale::instance.get(); framing && framing->Easing()) return false;
    Anim* anim = Anim::instance.get();
    return !anim || (anim->CompleteData.empty() && anim->shakedBends.empty());
}

bool LevelSession::Won() const {
    MainLevel* level = LevelBeingPlayed();
    return level && (MainLevel::IsGroupCompleted || level->LevelsID >= int(level->InnerLevels.size()));
}

std::string LevelSession::Settle(const char* after) {
    const long long limit = std::llround(kSettleSeconds / options_.frameTime);
    int idleFrames = 0;
    for (long long i = 0; i < limit; ++i) {
        if (std::string e = StepFrame(); !e.empty()) return e;
        if (Won()) return "";
        idleFrames = Idle() ? idleFrames + 1 : 0;
        if (idleFrames >= kIdleFrames) return "";
    }
    return std::string("the game did not become idle within 30 s after ") + after;
}

std::string LevelSession::Start() {
    HostOptions options = options_;
    options.gpu = false;
    game_ = std::make_unique<GameHost>(options);
    SeedStore(game_->store(), pick_);
    if (std::string e = game_->Boot(); !e.empty()) return e;
    // A challenge waits behind its announcement panel until the player starts it.
    const long long limit = std::llround(kSettleSeconds / options_.frameTime);
    for (long long i = 0; i < limit && !Idle(); ++i) {
        LevelsController* controller = Controller();
        if (pick_.challenge && controller && Shown(controller->challengeScreen)) controller->StartChallenge();
        if (std::string e = StepFrame(); !e.empty()) return e;
    }
    if (std::string e = Settle("the level was built"); !e.empty()) return e;
    LevelsController* controller = Controller();
    const std::string built = controller && controller->currentLevel ? controller->currentLevel->name : "";
    if (built != pick_.name) return "the game built \"" + built + "\" instead of \"" + pick_.name + "\"";
    LiftMoveLimits();
    return "";
}

void LevelSession::LiftMoveLimits() {
    MainLevel* level = LevelBeingPlayed();
    LevelsController* controller = Controller();
    facts_ = {};
    if (!level || !controller) return;
    GameObject* root = controller->currentLevel.get();
    facts_.innerLevels = int(level->Levels.size());
    facts_.strips = int(level->AllLines.size());
    for (RotatePivot* pivot : root->GetComponentsInChildren<RotatePivot>(true))
        if (!pivot->IsRootPivot()) ++facts_.hinges;
    facts_.towers = int(root->GetComponentsInChildren<CurveTower>(true).size());
    for (LevelConfig& config : level->Levels) {
        facts_.moveLimits.push_back(config.moves);
        config.moves = kLiftedMoves;
    }
    for (spool::InnerLevel& inner : level->InnerLevels) inner.moves = kLiftedMoves;
    level->currentMoves = kLiftedMoves;
}

std::string LevelSession::Tap(int index) {
    LevelsController* controller = Controller();
    if (!controller || index < 0 || index >= int(controller->levelPivots.size()) || !controller->levelPivots[index])
        return "there is no hinge " + std::to_string(index) + " to tap";
    Camera* camera = Camera::main();
    if (!camera) return "the scene has no main camera";
    const Vector3 screen = camera->WorldToScreenPoint(TouchPoint(*controller->levelPivots[index]));
    const Vector2 at(screen.x, screen.y);
    game_->touches().Force(TouchPhase::Began, at);
    if (std::string e = StepFrame(); !e.empty()) return e;
    game_->touches().Force(TouchPhase::Ended, at);
    if (std::string e = StepFrame(); !e.empty()) return e;
    return Settle(("a tap on hinge " + std::to_string(index)).c_str());
}

std::vector<int> LevelSession::MovableHinges() const {
    std::vector<int> out;
    LevelsController* controller = Controller();
    if (!controller || Won()) return out;
    for (size_t i = 0; i < controller->levelPivots.size(); ++i) {
        RotatePivot* pivot = controller->levelPivots[i].get();
        // The hinge's own test of a touch: moves left, tutorial, stack, fold children.
        if (pivot && pivot->gameObject()->activeInHierarchy() && pivot->CanMove(true)) out.push_back(int(i));
    }
    return out;
}

int LevelSession::InnerLevel() const {
    MainLevel* level = LevelBeingPlayed();
    return level ? level->LevelsID : 0;
}

std::string LevelSession::StateKey() const {
    if (Won()) return "won";
    LevelsController* controller = Controller();
    MainLevel* level = LevelBeingPlayed();
    if (!controller || !level) return "";
    std::string key = std::to_string(level->LevelsID) + ":";
    for (const Ref<RotatePivot>& pivot : controller->levelPivots) key += pivot && pivot->Folded ? '1' : '0';
    key += '|';
    for (const Ref<Line>& line : level->InnerLevels[level->LevelsID].Lines) key += line && line->peeled ? 'w' : '-';
    return key;
}

int LevelSession::FoldedHinges() const {
    LevelsController* controller = Controller();
    if (!controller || Won()) return 0;
    int folded = 0;
    for (const Ref<RotatePivot>& pivot : controller->levelPivots)
        if (pivot && pivot->Folded && !pivot->IsRootPivot()) ++folded;
    return folded;
}

int LevelSession::WoundStrips() const {
    MainLevel* level = LevelBeingPlayed();
    if (!level || Won()) return 0;
    int wound = 0;
    for (const Ref<Line>& line : level->InnerLevels[level->LevelsID].Lines)
        if (line && line->peeled) ++wound;
    return wound;
}

LevelFacts LevelSession::Facts() const { return facts_; }

}  // namespace spool
