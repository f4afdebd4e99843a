#pragma once
// A board with built strips seen by a camera, the animation coordinator, the touch controller
// and a scripted finger: touches go through the input system, the frame loop and real ray
// casts against the hinges' colliders.
#include <algorithm>
#include <string>
#include <utility>

#include "Scripts/Anim.h"
#include "Scripts/GameStore.h"
#include "Scripts/InputSettings.h"
#include "Scripts/LevelsController.h"
#include "Scripts/MainLevel.h"
#include "Scripts/TouchController.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Asset.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedTouchSource.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "tests/app/content/StripTestSupport.h"

namespace spool::testing {

class TouchSceneTest : public StripTest {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        StripTest::SetUp();
        Screen::Reset();
        GameStore::Install(&store);
        Log::SetCaptureEnabled(true);
        Log::ClearCaptured();
        rt.AddSystem(&input);
        if (!AssetLibrary::Global().Find<Material>("FoldMark")) {
            auto mark =
                std::make_shared<Material>("DashedLine", Color(1, 1, 1, 0));  // as the palette makes it
            mark->name = "FoldMark";
            AssetLibrary::Global().Add(mark);
        }

        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition({4, 0, -14});
        camera = cameraObject->AddComponent<Camera>();

        anim = GameObject::Create("Anim")->AddComponent<Anim>();
        GameObject* inputObject = GameObject::Create("Input");
        controller = inputObject->AddComponent<TouchController>();
        settings = inputObject->AddComponent<InputSettings>();

        level = GameObject::Create("Level")->AddComponent<MainLevel>();
        level->currentMoves = 20;
        MainLevel::Current = level;

        // The progression controller's counters without its start-up (an inactive object).
        GameObject* progression = GameObject::Create("Progression");
        progression->SetActive(false);
        progress = progression->AddComponent<LevelsController>();
        LevelsController::instance = progress;

        rt.Step(kFrame);  // first frames: the coordinator and the controller register
    }

    void TearDown() override {
        rt.RemoveSystem(&input);
        MainLevel::Current.Reset();
        LevelsController::instance.Reset();
        TouchController::SelectedObject.Reset();
        TouchController::newTouchable.Reset();
        TouchController::shakePivots.clear();
        Anim::ResetVar();
        GameStore::Install(nullptr);
        Log::SetCaptureEnabled(false);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kFrame);
    }
    /// Steps until no fold animation runs any more (at most `limit` frames).
    void UntilSettled(int limit = 120) {
        Frames(1);
        for (int i = 0; i < limit && (Anim::isFolding || Anim::isAnimated); ++i) Frames(1);
        Frames(20);  // the bend's last frames after the release point
    }

    Vector2 ScreenOf(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// The world centre of a hinge's touch collider.
    static Vector3 ColliderCentre(RotatePivot* hinge) {
        auto* box = hinge->GetComponentInChildren<BoxCollider>();
        return box->transform()->TransformPoint(box->center);
    }
    /// The screen point farthest from the hinge's bend where the nearest collider under the
    /// finger is the hinge's own (another flap may lie over part of it); fails the test when
    /// there is none.
    Vector2 UncoveredPointOf(RotatePivot* hinge) const {
        auto* box = hinge->GetComponentInChildren<BoxCollider>();
        const Vector2 bend = ScreenOf(hinge->myBend()->transform()->position());
        Vector2 best{0, 0};
        float bestDistance = -1;
        for (float f = -0.45f; f <= 0.45f; f += 0.05f) {
            const Vector3 local = box->center + Vector3(box->size.x * f, 0, 0);
            const Vector2 at = ScreenOf(box->transform()->TransformPoint(local));
            const auto hits = Physics::RaycastAll(camera->ScreenPointToRay({at.x, at.y, 0}));
            if (hits.empty() || hits[0].collider != box || glm::distance(at, bend) <= bestDistance) continue;
            best = at;
            bestDistance = glm::distance(at, bend);
        }
        if (bestDistance < 0) ADD_FAILURE() << "no uncovered point on " << hinge->gameObject()->name;
        return best;
    }
    /// A press and a release one frame later at a screen point.
    void Tap(const Vector2& at) {
        source.Press(at);
        source.Release();
        Frames(2);
    }
    void TapHinge(RotatePivot* hinge) { Tap(UncoveredPointOf(hinge)); }

    /// Whether the fold mark of the hinge's bend shows, and its alpha.
    static std::pair<bool, float> FoldMark(RotatePivot* hinge) {
        MeshRenderer* mark = hinge->Deformer()->meshRenderer.get();
        return {mark->enabled(), mark->sharedMaterial()->color.a};
    }
    /// How many captured log lines read exactly `text`.
    static int LogCount(const std::string& text) {
        const auto lines = Log::Captured();
        return int(
            std::count_if(lines.begin(), lines.end(), [&](const LogEntry& e) { return e.text == text; }));
    }

    ScriptedTouchSource source;
    InputSystem input{&source};
    MemoryKeyValueStore store;
    Camera* camera = nullptr;
    Anim* anim = nullptr;
    TouchController* controller = nullptr;
    InputSettings* settings = nullptr;
    MainLevel* level = nullptr;
    LevelsController* progress = nullptr;
};

}  // namespace spool::testing
