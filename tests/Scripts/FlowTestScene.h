#pragma once
// A small game scene built in code for the game-flow tests: camera, progression controller with
// level, challenge and picture templates, counters, screens, progress row and an in-memory store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/Anim.h"
#include "Scripts/CameraScale.h"
#include "Scripts/GameRegistry.h"
#include "Scripts/GameStore.h"
#include "Scripts/GroupProgress.h"
#include "Scripts/LevelsConfig.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Picture.h"
#include "Scripts/PicturesConfig.h"
#include "Scripts/Reel.h"
#include "platform/audio/AudioComponentTypes.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponentTypes.h"
#include "platform/serialize/Prefab.h"
#include "platform/services/OrvixAnalytics.h"
#include "platform/services/Services.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponentTypes.h"

namespace spool::flowtest {

/// Shape of the test content.
struct SceneSpec {
    int levels = 10;                  ///< regular templates "Level0" ...
    int challenges = 2;               ///< challenge templates "Challenge0" ...
    int pictures = 3;                 ///< picture templates "Picture0" ...
    std::vector<int> innerLevels{1};  ///< inner levels per template (cycled), each with `strips` strips
    int strips = 2;
    int movesPerInnerLevel = 3;
    int repeatLastLevels = 2;
    int challengeEveryN = 5;
    bool reel = false;  ///< a reel with its spool body ("Reel" / "Spool"), given to the controller
};

/// A level template: root "<name>" with MainLevel, inner levels "Inner<i>", each holding strips.
inline std::shared_ptr<Prefab> MakeLevelTemplate(const std::string& name, int innerLevels, int strips,
                                                 int moves) {
    auto root = GameObject::CreateDetached(name);
    auto* main = root->AddComponent<MainLevel>();
    main->Levels.clear();
    for (int i = 0; i < innerLevels; ++i) {
        auto inner = GameObject::CreateDetached("Inner" + std::to_string(i));
        inner->transform()->SetLocalPosition(Vector3(0, float(i), 0));
        for (int s = 0; s < strips; ++s) {
            auto strip = GameObject::CreateDetached("Line" + std::to_string(s));
            strip->tag = "Line";
            strip->AddComponent<Line>();
            inner->AddChild(std::move(strip));
        }
        main->Levels.push_back({inner.get(), moves});
        root->AddChild(std::move(inner));
    }
    return std::make_shared<Prefab>(name, std::move(root));
}

/// A picture template with two parts, each drawn with its own material.
inline std::shared_ptr<Prefab> MakePictureTemplate(const std::string& name, int stages) {
    auto root = GameObject::CreateDetached(name);
    root->tag = "Picture";
    root->AddComponent<Picture>()->GroupsAmount = stages;
    for (int i = 0; i < 2; ++i) {
        auto part = GameObject::CreateDetached(name + "Part" + std::to_string(i));
        part->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>("PicturePaint")});
        root->AddChild(std::move(part));
    }
    return std::make_shared<Prefab>(name, std::move(root));
}

inline GameObject* AddChildObject(GameObject* parent, const std::string& name) {
    auto child = GameObject::CreateDetached(name);
    GameObject* raw = child.get();
    parent->AddChild(std::move(child));
    return raw;
}

/// The test game: a runtime whose scene "Game" is built from the spec, an in-memory store that
/// survives reloads, and helpers to step frames and reach the live objects.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiComponentTypes();
        RegisterRenderComponentTypes();
        RegisterAudioComponentTypes();
        RegisterGameComponents();
        GameStore::Install(&store);
        Services::Reset();
        Log::SetCaptureEnabled(true);
        Log::ClearCaptured();
        Screen::Reset();
        runtime.SetSceneBuilder([this](const std::string&, Scene& scene) { BuildScene(scene); });
    }
    void TearDown() override {
        GameStore::Install(nullptr);
        Log::SetCaptureEnabled(false);
    }

    /// Makes the templates once; later boots reuse them, as the asset library would.
    void MakeContent() {
        if (levelsConfig) return;
        levelsConfig = std::make_shared<LevelsConfig>();
        challengesConfig = std::make_shared<LevelsConfig>();
        picturesConfig = std::make_shared<PicturesConfig>();
        for (int i = 0; i < spec.levels; ++i) {
            int inner = spec.innerLevels[size_t(i) % spec.innerLevels.size()];
            levelsConfig->Levels.push_back(
                MakeLevelTemplate("Level" + std::to_string(i), inner, spec.strips, spec.movesPerInnerLevel));
        }
        for (int i = 0; i < spec.challenges; ++i)
            challengesConfig->Levels.push_back(
                MakeLevelTemplate("Challenge" + std::to_string(i), 1, spec.strips, spec.movesPerInnerLevel));
        for (int i = 0; i < spec.pictures; ++i)
            picturesConfig->Pictures.push_back(MakePictureTemplate("Picture" + std::to_string(i), 5));
        paintMaterial = std::make_shared<Material>("Unlit");
    }

    void BuildScene(Scene& scene) {
        MakeContent();
        std::vector<std::unique_ptr<GameObject>> roots;

        auto camera = GameObject::CreateDetached("Main Camera");
        camera->tag = "MainCamera";
        camera->transform()->SetPosition(Vector3(0, 2, -30));
        camera->AddComponent<Camera>()->fieldOfView = 40;
        camera->AddComponent<CameraScale>();

        auto anim = GameObject::CreateDetached("Anim");
        anim->AddComponent<Anim>();

        auto paper = GameObject::CreateDetached("Paper");
        paper->transform()->SetPosition(Vector3(0, 25, 10));

        auto canvas = GameObject::CreateDetached("Canvas");
        auto* counter = AddChildObject(canvas.get(), "LevelCounter");
        counter->AddComponent<RectTransform>();
        counter->AddComponent<Text>()->text = "Level {0}";
        auto* moves = AddChildObject(canvas.get(), "MovesCounter");
        moves->AddComponent<RectTransform>();
        moves->AddComponent<Text>()->text = "{0} moves";
        auto* bar = AddChildObject(canvas.get(), "ProgressBar");
        bar->AddComponent<RectTransform>();
        bar->AddComponent<Slider>();
        auto* percents = AddChildObject(canvas.get(), "Percents");
        percents->AddComponent<RectTransform>();
        percents->AddComponent<Text>()->text = "0%";
        auto* win = AddChildObject(canvas.get(), "WinScreen");
        win->SetActive(false);
        auto* lose = AddChildObject(canvas.get(), "LoseScreen");
        lose->SetActive(false);
        auto* challengePanel = AddChildObject(canvas.get(), "ChallengeScreen");
        challengePanel->AddComponent<RectTransform>();
        auto* replay = AddChildObject(canvas.get(), "ReplayButton");
        replay->AddComponent<RectTransform>();
        auto* replayImage = replay->AddComponent<Image>();
        auto* row = AddChildObject(canvas.get(), "LevelProgress");
        row->AddComponent<RectTransform>();
        auto* progress = row->AddComponent<GroupProgress>();
        auto* item = AddChildObject(row, "Item");
        item->AddComponent<RectTransform>()->sizeDelta = Vector2(40, 40);
        item->AddComponent<Image>();
        auto* mark = AddChildObject(item, "Mark");
        mark->AddComponent<RectTransform>();
        mark->AddComponent<Image>();
        progress->firstItem = item;

        auto controllerObject = GameObject::CreateDetached("LevelsController");
        auto* controller = controllerObject->AddComponent<LevelsController>();
        controller->levelsConfig = levelsConfig;
        controller->ChallengesConfig = challengesConfig;
        controller->picturesConfig = picturesConfig;
        controller->paintMaterial = paintMaterial;
        controller->repeatLastLevels = spec.repeatLastLevels;
        controller->challengeEveryN = spec.challengeEveryN;
        controller->levelCounterText = counter->GetComponent<Text>();
        controller->MovesCounterText = moves->GetComponent<Text>();
        controller->progressBar = bar->GetComponent<Slider>();
        controller->progressPercents = percents->GetComponent<Text>();
        controller->winScreen = win;
        controller->loseScreen = lose;
        controller->challengeScreen = challengePanel;
        controller->replayButton = replayImage;
        controller->Paper = paper->transform();

        if (spec.reel) {
            auto reelObject = GameObject::CreateDetached("Reel");
            reelObject->transform()->SetPosition(Vector3(0, 9, 0));
            auto* reel = reelObject->AddComponent<Reel>();
            reel->myReel = AddChildObject(reelObject.get(), "Spool");
            reel->CircleTarget = AddChildObject(reelObject.get(), "CircleTarget");
            controller->Reel = reel;
            roots.push_back(std::move(reelObject));
        }
        roots.push_back(std::move(camera));
        roots.push_back(std::move(anim));
        roots.push_back(std::move(paper));
        roots.push_back(std::move(canvas));
        roots.push_back(std::move(controllerObject));
        scene.AddRoots(std::move(roots));
    }

    /// Loads the scene (a reload when one runs) and steps its first frames.
    void Boot(int frames = 1) {
        runtime.LoadScene("Game");
        Frames(frames);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(1.0f / 60);
    }
    /// Steps frames until a level has slid in (at most two seconds).
    void UntilPlayable() {
        for (int i = 0; i < 120 && !(controller() && controller()->IsGameStarted); ++i) Frames(1);
        ASSERT_TRUE(controller() && controller()->IsGameStarted) << "the level never slid in";
    }
    LevelsController* controller() { return LevelsController::instance.get(); }
    /// Name of the template the current level copy was made from.
    std::string BuiltTemplate() {
        GameObject* level = controller() ? controller()->currentLevel.get() : nullptr;
        return level ? level->name : "";
    }
    std::string CounterText() { return controller()->levelCounterText->text; }
    /// Names of the level events sent so far (the allow-list registration left out).
    static std::vector<std::string> LevelEvents() {
        std::vector<std::string> names;
        for (const auto& call : OrvixAnalytics::calls()) {
            std::string name = call["call"];
            if (name.rfind("Level", 0) == 0) names.push_back(name);
        }
        return names;
    }
    void ClearStore() {
        for (const auto& entry : store.All()) store.DeleteKey(entry.first);
    }
    /// Presets a returning player's counters.
    void StoreProgress(int counter, int index, int challengeCounter = 1, int challengeIndex = 0,
                       int completed = 1) {
        store.SetInt("LevelCounter", counter);
        store.SetInt("LevelNum", index);
        store.SetInt("ChallengeCounter", challengeCounter);
        store.SetInt("ChallengeNum", challengeIndex);
        store.SetInt("CompletedChallengeID", completed);
        store.SetInt("FirstLevel", 0);
    }
    /// Starts the announced challenge and steps until it is playable.
    void AcceptChallenge() {
        controller()->StartChallenge();
        UntilPlayable();
    }
    /// Wins the level in play through the continue control and steps until the next one plays.
    void WinAndContinue() {
        controller()->NextLevel();
        // The camera comes back from the picture first; the next level is chosen at its end.
        for (int i = 0; i < 120 && controller() && controller()->IsGameStarted; ++i) Frames(1);
    }

    SceneSpec spec;
    MemoryKeyValueStore store;
    Runtime runtime;
    std::shared_ptr<LevelsConfig> levelsConfig;
    std::shared_ptr<LevelsConfig> challengesConfig;
    std::shared_ptr<PicturesConfig> picturesConfig;
    std::shared_ptr<Material> paintMaterial;
};

}  // namespace spool::flowtest
