#pragma once
// The progression controller: restores progress, chooses and builds the next level or challenge,
// keeps the counters on screen, wires the level's strips to the scene and owns the picture.
//
// Sections (definitions spread over three files):
//   LevelsController.cpp          start-up, level choice and build, win, restart, scene look
//   LevelsControllerWiring.cpp    strips to reel, peel-off curves, lengths, towers, masked shader
//   LevelsControllerPictures.cpp  picture creation, the new-picture slide, win effects
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Geometry.h"
#include "platform/math/Math.h"
#include "platform/routines/Routine.h"
#include "platform/serialize/ControlList.h"
#include "platform/serialize/IValidated.h"

namespace spool {

class Animator;
class CurveDisplaceDeformer;
class CurveTower;
class Fields;
class GameObject;
class Image;
class ImageChange;
class Line;
class LevelsConfig;
class MainLevel;
class Material;
class MeshRenderer;
class ParticleSystem;
class Picture;
class PicturesConfig;
class Prefab;
class Reel;
class RotatePivot;
class Slider;
class Text;
class Transform;

/// The single progression controller of the game scene (static `instance`).
class LevelsController : public Component, public IValidated {
public:
    std::shared_ptr<PicturesConfig> picturesConfig;   ///< asset listing the picture templates
    std::shared_ptr<LevelsConfig> levelsConfig;       ///< asset listing the regular level templates
    std::shared_ptr<LevelsConfig> ChallengesConfig;   ///< asset listing the challenge templates
    std::vector<std::shared_ptr<Prefab>> Pictures;    ///< picture templates, from picturesConfig at start
    Ref<Picture> currentPic;                          ///< the picture shown
    int picID = 0;                                    ///< index of the current picture in Pictures
    std::vector<std::shared_ptr<Prefab>> Levels;      ///< regular level templates, from levelsConfig at start
    std::vector<std::shared_ptr<Prefab>> Challenges;  ///< challenge templates, from ChallengesConfig at start
    int repeatLastLevels = 2;                         ///< last regular templates replayed in a cycle
    int repeatLastChallenges = 2;                     ///< the same for challenges
    int challengeEveryN = 5;                          ///< period of the challenge slots in level counters
    bool isChallenge = false;                         ///< the level being played is a challenge
    Vector3 newPicOffset{-30, 0, 0};  ///< where a new picture is made and how far pictures slide
    Ref<ParticleSystem> fireWork;     ///< played when a picture is completed
    Ref<ParticleSystem> confetti;     ///< played when a picture is completed
    std::vector<Ref<MeshRenderer>> BackgroundObjects =
        std::vector<Ref<MeshRenderer>>(3);     ///< follow the level kind
    std::shared_ptr<Material> paintMaterial;   ///< material of the flattened copy in each picture
    std::shared_ptr<Material> DefaultFloor;    ///< background material of regular levels
    std::shared_ptr<Material> ChallengeFloor;  ///< background material of challenges
    std::string maskedShader = "Masked";       ///< shader given to strip part materials at build
    Ref<spool::Reel> Reel;                     ///< the scene's reel
    Color defaultUIColor = Color::White();     ///< level counter and replay button colour, regular
    Color challengeUIColor = Color::White();   ///< the same in a challenge
    Ref<Image> replayButton;                   ///< the replay (restart) button
    Ref<ImageChange> replayButtonChange;       ///< found on replayButton on first use
    Ref<GameObject> winScreen;
    Ref<GameObject> loseScreen;
    Ref<GameObject> challengeScreen;            ///< the challenge announcement panel
    Vector3 startChallengeScreenPos{0};         ///< local position of the panel when shown
    Vector3 targetChallengeScreenPos{0};        ///< local position of the panel moved away
    Ref<Animator> movesAnimator;                ///< animator on the moves counter's object
    Ref<Text> levelCounterText;                 ///< level or challenge counter
    Ref<Text> MovesCounterText;                 ///< moves counter
    Ref<Text> progressPercents;                 ///< picture percentage
    Ref<Slider> progressBar;                    ///< picture progress bar
    Ref<GameObject> tutorial;                   ///< the tutorial hand
    bool FillPicture = false;                   ///< the picture fill runs; touches are ignored
    ControlList OnLevelComplete;                ///< invoked when an inner level is completed
    ControlList OnMoveToPicture;                ///< invoked when the camera leaves for the picture
    std::vector<Ref<RotatePivot>> levelPivots;  ///< hinges of the inner level being played
    bool dontIncreaseLevel = false;             ///< counters already advanced for the coming level
    Ref<Transform> Paper;                       ///< backing sheet under the current picture
    Ref<Transform> secondPaper;                 ///< spare sheet for the next picture
    Ref<GameObject> currentLevel;               ///< root of the level copy being played
    int levelNum = 0;                           ///< index of the regular template
    int completedChallengeID = 1;               ///< level counter at which the last challenge was offered
    int challengeNum = 0;                       ///< index of the challenge template
    int challengeCounter = 1;                   ///< 1-based challenge number shown
    int levelCounter = 1;                       ///< 1-based level number shown
    bool startChallenge = false;                ///< the player pressed the challenge panel's start control
    std::string levelCounterTemplate;           ///< level counter format, one "{0}"
    std::string challengeCounterTemplate = "Challenge {0}";
    std::string movesCounterTemplate;                ///< moves counter format, one "{0}"
    float cameraZ = 0;                               ///< camera depth relative to the level
    Vector3 startCameraPos{0};                       ///< camera position while a level is played
    Ref<MainLevel> level;                            ///< MainLevel of the level copy
    std::vector<Ref<Line>> lines;                    ///< every strip of the level copy
    float SliderYDelta = 273;                        ///< how far the progress bar moves off screen
    std::vector<Ref<CurveDisplaceDeformer>> curves;  ///< deformers hidden at build, shown one frame later
    bool IsGameStarted = false;                      ///< the level has slid in and may be played
    bool firstGame = false;                          ///< never set by the program
    int foldsAmount = 0;                             ///< unfolds made while the first-run tutorial is active
    std::string levelAttKey = "LevelAttempt";
    std::string challengeAttKey = "ChallengeAttempt";
    std::string miniLevelAttKey = "LevelAttempt{0}.{1}";

    static Ref<LevelsController> instance;  ///< the single controller (empty after a scene reload)

    void describe(Fields& f) override;
    std::string Validate() const override;
    void Awake() override;
    void Start() override;

    // Level choice, win, restart.
    /// Chooses and builds the next level; levelDirection 0 keeps the counters, -1 steps them back.
    Routine CreateNewLevel(int levelDirection);
    /// Control: report completion, raise the picture stage, camera back, next level.
    void NextLevel();
    /// Camera back to the level, counters on unless already advanced, then CreateNewLevel(n).
    Routine MoveCameraBack(int n);
    /// The last inner level is done: hide the strips, fire OnMoveToPicture, camera to the picture.
    void MiddleGame(GameObject* pic);
    /// Control: optionally report a restart, then reload the active scene.
    void RestartLevel(bool sendEvent);
    /// Control: counters on by one and reload.
    void NextLevelButton();
    /// Control: counters back by one and reload.
    void PreviousLevel();
    /// Control: starts CreateNewLevel(0).
    void WinButton();
    /// Control: levelNum and levelCounter plus one, saved.
    void OnWin();
    /// Control: nothing.
    void OnLose();
    /// Control: skips the current inner level.
    void DebugNextLevel();
    /// Control: the start button of the challenge panel.
    void StartChallenge();
    /// Hides the challenge panel.
    static void HideChallengeScreen();
    /// Shows the challenge panel and waits for the player.
    Routine WaitForChallenge();
    /// Makes the moves counter a child of the challenge panel, laid out at the panel's top
    /// whatever the panel's scale or place at that moment (it pops in and slides).
    static void PlaceCounterInBanner(Transform& counter, Transform& banner);
    /// Shows the lose screen.
    static void FailLevel();
    /// Moves counter text = movesCounterTemplate with `moves`.
    static void UpdateMovesCounter(int moves);
    /// Makes `newLevel` the current level.
    void SetLevel(GameObject* newLevel);
    /// Writes the five progress counters.
    void SaveGame();
    /// Reads the five progress counters.
    void LoadGame();
    /// ChangeBG, ChangeColor, ChangeRastartButton.
    void ChangeEnvironment(bool challengeLook);
    void ChangeBG(bool challengeLook);
    void ChangeColor(bool challengeLook);
    void ChangeRastartButton(bool challengeLook);
    /// The OnLevelComplete list of the instance, or nullptr without one.
    static const ControlList* OnLevelEvent();
    /// A strip has been wound onto the reel.
    static void OnLineDestroy();
    /// Shows the tutorial hand; after the first unfolds its animator plays the second hint.
    static void ShowTutorial();
    /// Hides the tutorial hand.
    static void HideTutorial();
    /// Moves the tutorial hand to the reel's height (its world y; x and z stay).
    static void SetTutorialToReel();
    /// "FirstLevel" is not 0: the first-run hints are active.
    static bool IsFirstLevel();
    void IncreaseDestroyed();
    /// The attempt count of the inner level being completed; `increase` counts one more.
    static int GetCurrentMiniLevelAtts(bool increase);

    // Wiring of a built level (LevelsControllerWiring.cpp).
    static void SetReelsToLines(spool::Reel* reel, const std::vector<Ref<Line>>& strips);
    static void SetCurveDisplaces(const std::vector<Ref<Line>>& strips);
    void FindCurves(GameObject* levelRoot);
    /// fullLength of every strip = sum of the digit runs in its part mesh names.
    static void SetLengths(const std::vector<Ref<Line>>& strips);
    static void ActivateTowers(const std::vector<Ref<CurveTower>>& towers, bool enable);
    /// At the end of the frame: towers and curves on.
    Routine TowersRoutine(std::vector<Ref<CurveTower>> towers);
    void ActivateCurves();
    static void SetTwists(const std::vector<Ref<Line>>& strips);
    static std::vector<Line*> SetLines(GameObject* levelRoot);
    static std::vector<spool::Reel*> SetReels(GameObject* levelRoot);
    /// Strip part materials (not the strip's own component) of enabled renderers get maskedShader.
    void ApplyMaskedShader();

    // Pictures (LevelsControllerPictures.cpp).
    /// Makes picture picID at Paper + offset; returns the transform of the picture it replaces.
    Transform* CreatePic(const Vector3& offset);
    /// The next picture slides in while the old one slides out.
    Routine GetNewPic();
    static void WinPicture();
    static void ShowWinScreen();

private:
    /// Steps 4-6 of the level choice: counters, wrap, challenge slot (no side effects on the scene).
    bool ApplyDirectionAndTestChallenge(int levelDirection);
    void BuildLevel(const Prefab& chosen);
    void PlaceCameraForLevel();
};

}  // namespace spool
