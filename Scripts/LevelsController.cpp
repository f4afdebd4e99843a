/*
 * Runs the game's level loop and keeps its progress. Start restores the counters, remembers the
 * scene's original camera pose and texts, and launches CreateNewLevel, which picks a regular level
 * or a challenge, waits on the challenge banner if needed and hands the template to BuildLevel.
 * After a win NextLevel moves the camera back, advances the counters and launches CreateNewLevel
 * again; the skip buttons save and reload the scene instead. The static entry points work through
 * `instance`, which is set in Start, and fall back to doing nothing or to defaults before that.
 */
#include "Scripts/LevelsController.h"

#include <algorithm>

#include "Scripts/Anim.h"
#include "Scripts/CurveTower.h"
#include "Scripts/GameStore.h"
#include "Scripts/GroupProgress.h"
#include "Scripts/ImageChange.h"
#include "Scripts/LevelsConfig.h"
#include "Scripts/Line.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Orvix.h"
#include "Scripts/Picture.h"
#include "Scripts/PicturesConfig.h"
#include "Scripts/Reel.h"
#include "Scripts/RotatePivot.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/serialize/ContentFaults.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/Prefab.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace spool {

Ref<LevelsController> LevelsController::instance;

namespace {

void SetObjectActive(Component* component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}

Transform* MainCameraTransform() {
    Camera* camera = Camera::main();
    return camera ? camera->transform() : nullptr;
}

// Looks at the template's own root, not at a copy, so what is written through the result stays on
// the template.
MainLevel* LevelOf(const Prefab& levelTemplate) {
    return levelTemplate.root().GetComponent<MainLevel>();
}

// A template still unread is checked when first played (PlayableTemplate), so that a boot
// does not read every level; the ones already read are checked here.
std::string CheckTemplates(const char* field, const std::shared_ptr<LevelsConfig>& config) {
    if (!config) return std::string(field) + ": no level list is set";
    for (size_t i = 0; i < config->Levels.size(); ++i) {
        const auto& entry = config->Levels[i];
        const std::string where = std::string(field) + ".Levels[" + std::to_string(i) + "]";
        if (!entry) return where + ": no template is set";
        if (entry->loaded() && !LevelOf(*entry)) return where + ": the template has no MainLevel at its root";
    }
    return {};
}

/// Reads a chosen template; a template whose file is faulty or that has no MainLevel at its root
/// is reported as a content fault (naming its file and field) and is not played.
bool PlayableTemplate(const Prefab& chosen) {
    if (!chosen.Load().empty()) return false;  // reported as it was read
    if (LevelOf(chosen)) return true;
    ContentFaults::Report(Log::Format("{0}: the level template has no MainLevel at its root", chosen.name));
    return false;
}

/// Where the moves counter stands on the canvas, to be put back there after the banner.
struct CounterLayout {
    Vector3 localPosition{0}, localScale{1};
    Vector2 anchorMin, anchorMax, anchoredPosition, pivot;
    bool laidOut = false;

    // A missing counter gives the default layout; laidOut stays false unless a RectTransform was
    // read.
    static CounterLayout Of(Transform* counter) {
        CounterLayout layout;
        if (!counter) return layout;
        layout.localPosition = counter->localPosition();
        layout.localScale = counter->localScale();
        if (auto* rect = counter->gameObject()->GetComponent<RectTransform>()) {
            layout.anchorMin = rect->anchorMin, layout.anchorMax = rect->anchorMax;
            layout.anchoredPosition = rect->anchoredPosition, layout.pivot = rect->pivot;
            layout.laidOut = true;
        }
        return layout;
    }
    void RestoreTo(Transform& counter, Transform* canvas) const {
        // The parent comes first because the local values written next are relative to it.
        counter.SetParent(canvas, false);
        counter.SetLocalPosition(localPosition);
        counter.SetLocalScale(localScale);
        auto* rect = counter.gameObject()->GetComponent<RectTransform>();
        // Anchors are written back only if they were recorded, so defaults never overwrite a real
        // layout.
        if (!rect || !laidOut) return;
        rect->anchorMin = anchorMin, rect->anchorMax = anchorMax;
        rect->anchoredPosition = anchoredPosition, rect->pivot = pivot;
    }
};

/// The moves counter's distance below the top edge of the challenge panel, in canvas units.
constexpr float kCounterInsetInBanner = 40;

}  // namespace

void LevelsController::describe(Fields& f) {
    f("picturesConfig", picturesConfig);
    f("levelsConfig", levelsConfig);
    f("ChallengesConfig", ChallengesConfig);
    f("repeatLastLevels", repeatLastLevels);
    f("repeatLastChallenges", repeatLastChallenges);
    f("challengeEveryN", challengeEveryN);
    f("newPicOffset", newPicOffset);
    f("fireWork", fireWork);
    f("confetti", confetti);
    f("BackgroundObjects", BackgroundObjects);
    f("paintMaterial", paintMaterial);
    f("DefaultFloor", DefaultFloor);
    f("ChallengeFloor", ChallengeFloor);
    f("maskedShader", maskedShader);
    f("Reel", Reel);
    f("defaultUIColor", defaultUIColor);
    f("challengeUIColor", challengeUIColor);
    f("replayButton", replayButton);
    f("winScreen", winScreen);
    f("loseScreen", loseScreen);
    f("challengeScreen", challengeScreen);
    f("levelCounterText", levelCounterText);
    f("MovesCounterText", MovesCounterText);
    f("progressPercents", progressPercents);
    f("progressBar", progressBar);
    f("tutorial", tutorial);
    f("OnLevelComplete", OnLevelComplete);
    f("OnMoveToPicture", OnMoveToPicture);
    f("Paper", Paper);
    f("secondPaper", secondPaper);
}

// Returns the first problem found as text naming the field, or an empty string when the setup is
// usable. The order matters: each list is checked for presence before its size is read.
std::string LevelsController::Validate() const {
    if (challengeEveryN < 1)
        return "challengeEveryN: must be at least 1, got " + std::to_string(challengeEveryN);
    if (!picturesConfig || picturesConfig->Pictures.empty())
        return "picturesConfig: must list at least one picture";
    for (size_t i = 0; i < picturesConfig->Pictures.size(); ++i)
        if (!picturesConfig->Pictures[i] || !picturesConfig->Pictures[i]->root().GetComponent<Picture>())
            return "picturesConfig.Pictures[" + std::to_string(i) +
                   "]: the template has no Picture at its root";
    if (!Paper) return "Paper: the backing sheet of the picture is not set";
    if (std::string error = CheckTemplates("levelsConfig", levelsConfig); !error.empty()) return error;
    const int levels = int(levelsConfig->Levels.size());
    if (levels == 0) return "levelsConfig: must list at least one level";
    // The repeat count is how far the index jumps back at the end of the list, so it may not
    // exceed the list's size.
    if (repeatLastLevels < 1 || repeatLastLevels > levels)
        return Log::Format("repeatLastLevels: must lie between 1 and the {0} levels the list \"{2}\" names, got {1}",
                           levels, repeatLastLevels, levelsConfig->name);
    // With a period of 1 every remainder is 0, so no challenge slot can ever come up.
    if (challengeEveryN == 1) return {};
    if (std::string error = CheckTemplates("ChallengesConfig", ChallengesConfig); !error.empty())
        return error;
    const int challenges = int(ChallengesConfig->Levels.size());
    if (challenges == 0)
        return "ChallengesConfig: must list at least one challenge when challengeEveryN is above 1";
    if (repeatLastChallenges < 1 || repeatLastChallenges > challenges)
        return Log::Format(
            "repeatLastChallenges: must lie between 1 and the {0} challenges the list \"{2}\" names, got {1}",
            challenges, repeatLastChallenges, ChallengesConfig->name);
    return {};
}

void LevelsController::Awake() {
    Orvix::RegisterWhitelist();
    Application::SetTargetFrameRate(60);
}

void LevelsController::Start() {
    if (GameObject* panel = challengeScreen.get()) {
        // The panel's authored place and one 2000 units below it; WaitForChallenge hands the pair
        // to ScreenAnim in opposite orders before and after its wait.
        startChallengeScreenPos = panel->transform()->localPosition();
        targetChallengeScreenPos = startChallengeScreenPos - Vector3(0, 2000, 0);
    }
    movesAnimator = MovesCounterText ? MovesCounterText->GetComponent<Animator>() : nullptr;
    Levels = levelsConfig ? levelsConfig->Levels : std::vector<std::shared_ptr<Prefab>>{};
    Challenges = ChallengesConfig ? ChallengesConfig->Levels : std::vector<std::shared_ptr<Prefab>>{};
    if (GameObject* panel = challengeScreen.get()) panel->SetActive(false);
    Pictures = picturesConfig ? picturesConfig->Pictures : std::vector<std::shared_ptr<Prefab>>{};
    GroupProgress::instance = FindObjectOfType<GroupProgress>();
    instance = this;
    // A spare sheet is cloned only when the scene does not supply one, and stands newPicOffset
    // away from the first.
    if (!secondPaper && Paper) {
        GameObject* spare =
            Instantiate(*Paper->gameObject(), Paper->position() + newPicOffset, Paper->rotation());
        secondPaper = spare->transform();
    }
    if (Slider* bar = progressBar.get())
        bar->transform()->SetLocalPosition(bar->transform()->localPosition() + Vector3(0, SliderYDelta, 0));
    if (Transform* camera = MainCameraTransform()) {
        // The original pose is kept because PlaceCameraForLevel returns to it for each level and
        // MoveCameraBack after each win.
        startCameraPos = camera->position();
        Anim::StartCameraAngle = camera->localEulerAngles().x;
    }
    curves.clear();
    if (Transform* camera = MainCameraTransform()) cameraZ = camera->position().z;
    // The texts authored in the scene serve as format strings, so they must be captured before the
    // first number is written over them.
    if (levelCounterText) levelCounterTemplate = levelCounterText->text;
    if (MovesCounterText) movesCounterTemplate = MovesCounterText->text;

    // The presence of this key tells an existing save from a first run, which is why the first run
    // writes it at once.
    if (GameStore::HasKey("LevelCounter")) {
        LoadGame();
    } else {
        levelCounter = 1;
        levelNum = 0;
        // Starting at 1 keeps the first level from being a challenge: with a period of 5, 1 % 5 is
        // 1 and would otherwise match.
        completedChallengeID = 1;
        challengeNum = 0;
        challengeCounter = 1;
        GameStore::SetInt("LevelCounter", 1);
        GameStore::SetInt("LevelNum", 0);
        GameStore::SetInt("FirstLevel", 1);
        GameStore::SetInt("ChallengeNum", 0);
        GameStore::SetInt("ChallengeCounter", 1);
        GameStore::SetInt("CompletedChallengeID", 1);
        foldsAmount = 0;
    }
    // A nonzero fold count above 1 makes ShowTutorial choose its second animation; a "FirstLevel"
    // key that is missing also reads as 0.
    if (GameStore::GetInt("FirstLevel") == 0) foldsAmount = 3;
    picID = GameStore::GetInt("PictureID");
    SetObjectActive(progressBar.get(), true);
    if (!GameStore::HasKey("FirstPicture")) GameStore::SetInt("FirstPicture", 1);
    if (!GameStore::HasKey("SecondPicture")) GameStore::SetInt("SecondPicture", 1);
    CreatePic(Vector3(0));
    // Direction 0 builds the level the restored counters name, without moving on.
    StartCoroutine(CreateNewLevel(0));
}

// ---------------------------------------------------------------------------------------------
// Level choice and build

bool LevelsController::ApplyDirectionAndTestChallenge(int levelDirection) {
    // The counter is the number shown to the player and keeps growing, while the index wraps
    // within the level list; both take the same step.
    levelCounter += levelDirection;
    levelNum += levelDirection;
    const int count = int(Levels.size());
    // With 10 levels and a repeat count of 3, index 10 becomes 7, so levels 7, 8 and 9 cycle from
    // then on.
    if (levelNum >= count) levelNum -= repeatLastLevels;
    if (levelNum < 0) {
        // Stepping back past the first level lands on it again, with both values reset together.
        levelNum = 0;
        levelCounter = 1;
    }
    if (levelNum >= count) {
        // Only a damaged save gets here (the index grows by one at a time); fold it into the cycle.
        Log::Warning(
            Log::Format("LevelsController: stored level index {0} is past the {1} levels", levelNum, count));
        // With 10 levels and a cycle of 3, a stored 24 is 21 after the subtraction above and
        // becomes 7 + (21 - 7) % 3 = 9. The list must not be empty here, which CreateNewLevel
        // checks before calling.
        const int cycle = std::clamp(repeatLastLevels, 1, count);
        levelNum = count - cycle + (levelNum - (count - cycle)) % cycle;
    }
    // Also keeps the remainder below from dividing by zero.
    if (challengeEveryN < 1) return false;
    // With a period of 5, counters 6, 11 and 16 are challenge slots. A slot whose number equals
    // completedChallengeID has been used, so the regular level of that number is played.
    return levelCounter != completedChallengeID && levelCounter % challengeEveryN == 1;
}

// A coroutine: for a challenge it is suspended while the banner is up, and the level is built only
// afterwards. A faulty template ends it early with nothing built.
Routine LevelsController::CreateNewLevel(int levelDirection) {
    IsGameStarted = false;
    FillPicture = false;
    if (Levels.empty()) co_return;
    if (GameObject* screen = winScreen.get()) screen->SetActive(false);
    if (GameObject* old = currentLevel.get()) Destroy(old);

    // The counters must advance even when there are no challenges, so the call stands on the left
    // of the && and is always made.
    const bool challengeSlot = ApplyDirectionAndTestChallenge(levelDirection) && !Challenges.empty();
    std::shared_ptr<Prefab> chosen;
    if (challengeSlot) {
        const int count = int(Challenges.size());
        // With 6 challenges and a repeat count of 2, index 6 goes back to 4; the lower bound of 0
        // covers a repeat count larger than the index.
        if (challengeNum >= count) challengeNum = std::max(challengeNum - repeatLastChallenges, 0);
        if (challengeNum >= count || challengeNum < 0) {
            Log::Warning(
                Log::Format("LevelsController: stored challenge index {0} is outside the {1} challenges",
                            challengeNum, count));
            challengeNum = std::clamp(challengeNum, 0, count - 1);
        }
        chosen = Challenges[challengeNum];
        // A faulty template stops here, before the advanced counters are saved.
        if (!PlayableTemplate(*chosen)) co_return;
        SetObjectActive(MovesCounterText.get(), true);
        if (spool::Reel* reel = Reel.get()) reel->reelTargetScale = 1.5f;
        isChallenge = true;
        // The slot counts as used from the moment it is offered, and SaveGame stores that right
        // away, so a scene reload during the challenge leads to the regular level of the same
        // number.
        completedChallengeID = levelCounter;
        if (GameObject* panel = challengeScreen.get()) panel->SetActive(true);
        SaveGame();
        if (MainLevel* main = LevelOf(*chosen)) {
            // Written to the template because the copy is made later, in BuildLevel; the regular
            // branch writes false so that no old value remains.
            main->challenge = true;
            UpdateMovesCounter(main->GetStartMoves());
        }
        // Resumes only after StartChallenge has been called and the banner has been animated out.
        co_await WaitForChallenge();
        SetObjectActive(levelCounterText.get(), true);
        Orvix::LevelStart(challengeCounter, true);
    } else {
        SetObjectActive(MovesCounterText.get(), false);
        chosen = Levels[levelNum];
        if (!PlayableTemplate(*chosen)) co_return;
        if (spool::Reel* reel = Reel.get()) reel->reelTargetScale = 1;
        Orvix::LevelStart(levelCounter, false);
        isChallenge = false;
        if (MainLevel* main = LevelOf(*chosen)) main->challenge = false;
        // The regular look is applied at once; the challenge look is applied inside
        // WaitForChallenge, behind the banner.
        ChangeEnvironment(false);
    }
    BuildLevel(*chosen);
}

void LevelsController::PlaceCameraForLevel() {
    Transform* camera = MainCameraTransform();
    if (!camera) return;
    camera->SetPosition(startCameraPos);
    Vector3 euler = camera->localEulerAngles();
    // Only the pitch is reset; the other two angles stay as they are.
    camera->SetLocalEulerAngles(Vector3(Anim::StartCameraAngle, euler.y, euler.z));
}

// Turns the chosen template into the running level. The order matters: the copy must exist before
// its towers can be collected, and MainLevel must be initialized before its strips are read and
// passed to the set-up calls.
void LevelsController::BuildLevel(const Prefab& chosen) {
    PlaceCameraForLevel();
    curves.clear();
    if (Text* counter = levelCounterText.get())
        counter->text = isChallenge ? Log::Format(challengeCounterTemplate, challengeCounter)
                                    : Log::Format(levelCounterTemplate, levelCounter);

    const GameObject& root = chosen.root();
    const Vector3 p = root.transform()->position();
    // The copy is placed at depth 0 while the template's own depth goes to the camera below, so a
    // template's z sets the viewing distance.
    GameObject* copy = Instantiate(root, Vector3(p.x, p.y, 0), root.transform()->rotation());
    level = copy->GetComponent<MainLevel>();
    std::vector<Ref<CurveTower>> towers;
    for (CurveTower* tower : copy->GetComponentsInChildren<CurveTower>()) towers.emplace_back(tower);
    // Towers are switched off during the set-up and handed to TowersRoutine once strips and curves
    // are ready.
    ActivateTowers(towers, false);
    if (Transform* camera = MainCameraTransform()) {
        Vector3 at = camera->position();
        // With a camera depth of -10 in the scene and a template at z = -2, the camera ends at
        // -12. cameraZ was stored in Start, so the offsets do not add up over levels.
        camera->SetPosition(Vector3(at.x, at.y, p.z + cameraZ));
    }
    SetLevel(copy);
    MainLevel* main = level.get();
    if (!main) {
        Log::Error(Log::Format("LevelsController: the level template \"{0}\" has no MainLevel", root.name));
        return;
    }
    // AllLines is copied on the next line, so initialization has to come first.
    main->Initialize(Reel.get());
    lines = main->AllLines;
    SetReelsToLines(Reel.get(), lines);
    SetCurveDisplaces(lines);
    FindCurves(copy);
    SetLengths(lines);
    StartCoroutine(TowersRoutine(towers));
    main->ActivateLevel();
    ApplyMaskedShader();
    // Saved last, so the store gets the counters after any wrap or correction made while choosing
    // the level.
    SaveGame();
}

void LevelsController::PlaceCounterInBanner(Transform& counter, Transform& banner) {
    // Kept by its layout, not its world pose: taken while the panel pops in (scaled 0.9) the
    // world pose would leave the counter scaled 1/0.9 for good, and the panel's place decides
    // where the counter would land in it.
    counter.SetParent(&banner, false);
    counter.SetLocalPosition(Vector3(0));
    counter.SetLocalScale(Vector3(1));
    if (auto* rect = counter.gameObject()->GetComponent<RectTransform>()) {
        // Anchor and pivot both sit at the top centre, so an offset of -40 puts the counter's
        // upper edge 40 units below the panel's.
        rect->anchorMin = rect->anchorMax = Vector2(0.5f, 1);
        rect->pivot = Vector2(0.5f, 1);
        rect->anchoredPosition = Vector2(0, -kCounterInsetInBanner);
    }
}

Routine LevelsController::WaitForChallenge() {
    SetObjectActive(levelCounterText.get(), false);
    SetObjectActive(replayButton.get(), false);
    Ref<GameObject> panel = challengeScreen;
    Ref<Transform> counter = MovesCounterText ? Ref<Transform>(MovesCounterText->transform()) : Ref<Transform>();
    // Recorded before the counter is moved into the banner, which overwrites these values.
    const CounterLayout onCanvas = CounterLayout::Of(counter.get());
    if (panel && counter) PlaceCounterInBanner(*counter, *panel->transform());
    if (panel)
        co_await Anim::ScreenAnim(panel->transform(), targetChallengeScreenPos, startChallengeScreenPos);
    // The scene changes its look only after the panel's first animation has ended.
    ChangeEnvironment(isChallenge);
    while (!startChallenge) co_await NextFrame{};
    // The counter leaves the banner before the panel is animated out, so it does not travel with
    // it. The panel's parent is taken as the canvas it returns to.
    if (panel && counter) onCanvas.RestoreTo(*counter, panel->transform()->parent());
    if (panel)
        co_await Anim::ScreenAnim(panel->transform(), startChallengeScreenPos, targetChallengeScreenPos);
    if (Animator* animator = movesAnimator.get()) animator->SetTrigger("Fly");
    // Cleared so that the next challenge waits for its own start press.
    startChallenge = false;
}

// ---------------------------------------------------------------------------------------------
// Win, restart, skip

void LevelsController::NextLevel() {
    // A challenge comes before the regular level of the same number. After challenge 6,
    // MoveCameraBack raises the counter to 7 and the direction of -1 brings it back to 6, which is
    // now marked as used, so regular level 6 follows.
    int direction = 0;
    if (isChallenge) {
        Orvix::LevelComplete(challengeCounter, true);
        // Reset after the completion has been reported as a challenge, and before the next level
        // is chosen.
        isChallenge = false;
        challengeNum += 1;
        challengeCounter += 1;
        GameStore::SetInt("ChallengeNum", challengeNum);
        direction = -1;
    } else {
        Orvix::LevelComplete(levelCounter, false);
    }
    if (GameObject* screen = winScreen.get()) screen->SetActive(false);
    if (Picture* picture = currentPic.get()) picture->IncreaseStage();
    StartCoroutine(MoveCameraBack(direction));
}

Routine LevelsController::MoveCameraBack(int n) {
    co_await Anim::MoveCamera(startCameraPos.y, Anim::StartCameraAngle);
    // A one-time flag: it suppresses a single advance and is cleared in doing so.
    if (dontIncreaseLevel) {
        dontIncreaseLevel = false;
    } else {
        levelNum += 1;
        levelCounter += 1;
    }
    SaveGame();
    StartCoroutine(CreateNewLevel(n));
}

void LevelsController::MiddleGame(GameObject*) {
    // The strips are switched off before the listeners are told and the camera starts to move.
    if (MainLevel* main = level.get()) main->ActivateLines(false);
    OnMoveToPicture.Invoke();
    // The move runs on the Anim component, and is skipped when there is none.
    if (Anim* coordinator = Anim::instance.get()) coordinator->StartCoroutine(Anim::MoveCamera(-999, -999));
}

void LevelsController::RestartLevel(bool sendEvent) {
    if (sendEvent) Orvix::LevelRestart(levelCounter, isChallenge);
    // Reloading the active scene runs Start again, which reads the counters from the store;
    // unsaved changes to them are lost, so callers that change them save first.
    if (Runtime* runtime = Runtime::Current()) runtime->LoadScene(runtime->activeScene().name());
}

void LevelsController::NextLevelButton() {
    if (isChallenge) {
        isChallenge = false;
        challengeNum += 1;
    }
    levelNum += 1;
    levelCounter += 1;
    SaveGame();
    RestartLevel(false);
}

void LevelsController::PreviousLevel() {
    // Counter 5 at index 4 becomes counter 4 at index 3. At index 0 the saved pair is 0 and -1,
    // which ApplyDirectionAndTestChallenge turns into 1 and 0 after the reload.
    levelCounter = levelNum;
    levelNum -= 1;
    SaveGame();
    RestartLevel(false);
}

void LevelsController::WinButton() {
    // Direction 0 plays the level the counters already name, so any advance must have been made
    // before, as OnWin does.
    StartCoroutine(CreateNewLevel(0));
}

void LevelsController::OnWin() {
    levelNum += 1;
    levelCounter += 1;
    SaveGame();
}

void LevelsController::OnLose() {}

void LevelsController::DebugNextLevel() {
    // There is no current level until BuildLevel has called SetLevel, for instance while the
    // challenge banner is up.
    MainLevel* main = currentLevel ? currentLevel->GetComponent<MainLevel>() : nullptr;
    if (!main) {
        Log::Warning("Level is loading");
        return;
    }
    main->DebugNextLevel();
}

void LevelsController::StartChallenge() {
    // WaitForChallenge polls this flag once a frame, so nothing else happens here.
    startChallenge = true;
}

void LevelsController::HideChallengeScreen() {
    if (LevelsController* controller = instance.get())
        if (GameObject* panel = controller->challengeScreen.get()) panel->SetActive(false);
}

void LevelsController::FailLevel() {
    if (LevelsController* controller = instance.get())
        if (GameObject* screen = controller->loseScreen.get()) screen->SetActive(true);
}

void LevelsController::UpdateMovesCounter(int moves) {
    LevelsController* controller = instance.get();
    if (!controller) return;
    // Formats from the stored template, not from the text on screen, whose placeholder is gone
    // after the first update.
    if (Text* counter = controller->MovesCounterText.get())
        counter->text = Log::Format(controller->movesCounterTemplate, moves);
}

void LevelsController::SetLevel(GameObject* newLevel) {
    // A null level is refused and the current one stays in place and visible.
    if (!newLevel) {
        Log::Error("You are trying to set null to a new level");
        return;
    }
    if (GameObject* old = currentLevel.get()) old->SetActive(false);
    currentLevel = newLevel;
    newLevel->SetActive(true);
}

void LevelsController::SaveGame() {
    GameStore::SetInt("LevelCounter", levelCounter);
    GameStore::SetInt("LevelNum", levelNum);
    GameStore::SetInt("ChallengeNum", challengeNum);
    GameStore::SetInt("ChallengeCounter", challengeCounter);
    GameStore::SetInt("CompletedChallengeID", completedChallengeID);
}

void LevelsController::LoadGame() {
    // The keys must match those in SaveGame exactly, since a key that is not found reads as 0.
    levelCounter = GameStore::GetInt("LevelCounter");
    levelNum = GameStore::GetInt("LevelNum");
    challengeNum = GameStore::GetInt("ChallengeNum");
    challengeCounter = GameStore::GetInt("ChallengeCounter");
    completedChallengeID = GameStore::GetInt("CompletedChallengeID");
}

// ---------------------------------------------------------------------------------------------
// Scene look

void LevelsController::ChangeEnvironment(bool challengeLook) {
    ChangeBG(challengeLook);
    ChangeColor(challengeLook);
    ChangeRastartButton(challengeLook);
}

void LevelsController::ChangeBG(bool challengeLook) {
    const auto& floor = challengeLook ? ChallengeFloor : DefaultFloor;
    // The one-element list replaces the renderer's whole set of materials.
    for (auto& background : BackgroundObjects)
        if (MeshRenderer* renderer = background.get()) renderer->SetSharedMaterials({floor});
}

void LevelsController::ChangeColor(bool challengeLook) {
    const Color colour = challengeLook ? challengeUIColor : defaultUIColor;
    if (Text* counter = levelCounterText.get()) counter->color = colour;
    if (Image* button = replayButton.get()) button->color = colour;
}

void LevelsController::ChangeRastartButton(bool challengeLook) {
    // Looked up on first use and kept; a replay button without an ImageChange simply keeps its
    // look.
    if (!replayButtonChange && replayButton) replayButtonChange = replayButton->GetComponent<ImageChange>();
    ImageChange* change = replayButtonChange.get();
    if (!change) return;
    if (challengeLook)
        change->SetChallengeImage();
    else
        change->SetDefaultImage();
}

// ---------------------------------------------------------------------------------------------
// Strip and inner-level events

const ControlList* LevelsController::OnLevelEvent() {
    LevelsController* controller = instance.get();
    // The pointer refers to a member of the controller, so it must not be kept beyond the
    // controller's life.
    return controller ? &controller->OnLevelComplete : nullptr;
}

void LevelsController::OnLineDestroy() {
    if (LevelsController* controller = instance.get()) controller->IncreaseDestroyed();
}

void LevelsController::ShowTutorial() {
    LevelsController* controller = instance.get();
    GameObject* hand = controller ? controller->tutorial.get() : nullptr;
    if (!hand) return;
    hand->SetActive(true);
    // The hand is shown either way; only a fold count above 1, such as the 3 set in Start,
    // switches its first child to the second animation.
    if (controller->foldsAmount <= 1) return;
    Transform* first = hand->transform()->childCount() > 0 ? hand->transform()->GetChild(0) : nullptr;
    if (Animator* animator = first ? first->gameObject()->GetComponent<Animator>() : nullptr)
        animator->SetBool("Second", true);
}

void LevelsController::HideTutorial() {
    LevelsController* controller = instance.get();
    if (GameObject* hand = controller ? controller->tutorial.get() : nullptr) hand->SetActive(false);
}

void LevelsController::SetTutorialToReel() {
    LevelsController* controller = instance.get();
    GameObject* hand = controller ? controller->tutorial.get() : nullptr;
    spool::Reel* reel = controller ? controller->Reel.get() : nullptr;
    if (!hand || !reel) return;
    const Vector3 at = hand->transform()->position();
    // Only the height is taken from the reel; the hand keeps its x and z.
    hand->transform()->SetPosition(Vector3(at.x, reel->transform()->position().y, at.z));
}

bool LevelsController::IsFirstLevel() {
    // A missing key reads as 0 and so counts as "not the first level".
    return GameStore::GetInt("FirstLevel") != 0;
}

void LevelsController::IncreaseDestroyed() {
    if (MainLevel* main = level.get()) main->IncreaseDestroyed();
}

int LevelsController::GetCurrentMiniLevelAtts(bool increase) {
    LevelsController* controller = instance.get();
    const std::string format = controller ? controller->miniLevelAttKey : "LevelAttempt{0}.{1}";
    const int counter = controller ? controller->levelCounter : 1;
    const int innerLevel = MainLevel::Current ? MainLevel::Current->LevelsID + 1 : 1;
    // The key joins the level counter and the inner level counted from 1. With neither a
    // controller nor a current level it is "LevelAttempt1.1".
    const std::string key = Log::Format(format, counter, innerLevel);
    int count = 0;
    if (GameStore::HasKey(key))
        count = GameStore::GetInt(key);
    else
        GameStore::SetInt(key, 0);
    // The returned count includes this increase; a plain query returns the stored count and
    // creates the key with 0 if it was absent.
    if (increase) {
        count += 1;
        GameStore::SetInt(key, count);
    }
    return count;
}

}  // namespace spool
