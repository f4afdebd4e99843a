// Framing of every shipped level and challenge on four phone shapes, measured in screen pixels
// as a player sees it: the level uses the screen, and the reel, the HUD and the safe areas at the
// top and bottom stay clear of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "Scripts/CameraScale.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Reel.h"
#include "app/host/GameHost.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Geometry.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace spool;

namespace {

/// A screen rectangle in pixels (origin bottom-left).
struct PixelBox {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    std::string name;
    bool empty() const { return minX > maxX; }
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
    void Add(const Vector3& p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    bool Overlaps(const PixelBox& o) const {
        return !empty() && !o.empty() && minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
};

/// The screen box of every visible mesh under `root`.
PixelBox ScreenBoxOf(GameObject& root, const Camera& camera) {
    PixelBox box;
    box.name = root.name;
    root.ForEachInSubtree([&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        auto* renderer = go->GetComponent<MeshRenderer>();
        auto* filter = go->GetComponent<MeshFilter>();
        if (!renderer || !renderer->enabled() || !filter || !filter->sharedMesh()) return;
        const Bounds b = renderer->bounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                               (corner & 4) ? 1.0f : -1.0f);
            box.Add(camera.WorldToScreenPoint(b.center + b.extents * sign));
        }
    });
    return box;
}

/// The screen height of the top of the inner level being played with all its folds opened.
float FlatTopOnScreen(GameObject& levelRoot, const Camera& camera) {
    float top = std::numeric_limits<float>::lowest();
    for (const auto& inner : levelRoot.children()) {
        Bounds flat;
        if (!inner->activeInHierarchy() || !CameraScale::UnfoldedBounds(*inner, flat)) continue;
        const Vector3 middle = flat.center;
        top = std::max(top, camera.WorldToScreenPoint(Vector3(middle.x, flat.max().y, 0)).y);
    }
    return top;
}

/// The screen rectangles of the HUD elements shown over the level (the canvas's visible
/// children that draw something).
std::vector<PixelBox> HudBoxes(int width, int height) {
    std::vector<PixelBox> boxes;
    GameObject* canvasObject = GameObject::Find("Canvas");
    if (!canvasObject || !canvasObject->GetComponent<Canvas>()) return boxes;
    {
        for (const auto& child : canvasObject->children()) {
            GameObject* element = child.get();
            auto* rect = element->GetComponent<RectTransform>();
            if (!rect || !element->activeInHierarchy()) continue;
            if (!element->GetComponent<Image>() && !element->GetComponent<Text>()) continue;
            const Vector4 r = rect->ScreenRect(width, height);
            PixelBox box;
            box.name = element->name;
            box.Add(Vector3(r.x, r.y, 0));
            box.Add(Vector3(r.x + r.z, r.y + r.w, 0));
            boxes.push_back(box);
        }
    }
    return boxes;
}

struct Shape {
    const char* name;
    int width, height;
};

/// Kept free of the level and the reel at the top and at the bottom of the screen (the phone's
/// notch and home bar), as fractions of the screen's height.
constexpr float kSafeArea = 0.03f;

/// One shipped level or challenge, by its index in the controller's lists.
struct Pick {
    bool challenge;
    int index;
    std::string name() const {
        std::string text = challenge ? "Challenge " : "Level ";
        text += std::to_string(index + 1);
        return text;
    }
};

class Framing : public ::testing::TestWithParam<Shape> {
protected:
    void Boot() {
        HostOptions options;
        options.contentDir = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
        options.width = GetParam().width;
        options.height = GetParam().height;
        host = std::make_unique<GameHost>(options);
        ASSERT_EQ(host->Boot(), "");
        host->Step();
        ASSERT_TRUE(LevelsController::instance);
    }
    bool StepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) host->Step();
        return done();
    }
    /// Builds the level as the game chooses it from stored counters: a regular level with the
    /// challenge of its counter done, a challenge on a counter where one falls due, its panel
    /// pressed away; then waits for it to slide in and for the camera to settle on it.
    void Play(const Pick& pick) {
        LevelsController& controller = *LevelsController::instance;
        ASSERT_TRUE(StepUntil([&] { return controller.IsGameStarted; }, 1200)) << pick.name();
        const int every = controller.challengeEveryN;
        if (pick.challenge) {
            controller.challengeNum = pick.index;
            controller.challengeCounter = pick.index + 1;
            controller.levelCounter = every * (pick.index + 1) + 1;
            controller.completedChallengeID = 0;
        } else {
            controller.levelNum = pick.index;
            controller.levelCounter = controller.completedChallengeID = pick.index + 1;
        }
        controller.StartCoroutine(controller.CreateNewLevel(0));
        ASSERT_FALSE(controller.IsGameStarted);
        if (pick.challenge) {
            ASSERT_TRUE(StepUntil([&] { return controller.challengeScreen->activeInHierarchy(); }, 600));
            controller.StartChallenge();
        }
        ASSERT_TRUE(StepUntil([&] { return controller.IsGameStarted; }, 1200)) << pick.name();
        ASSERT_EQ(controller.isChallenge, pick.challenge) << pick.name();
        for (int i = 0; i < 150; ++i) host->Step();
    }
    std::unique_ptr<GameHost> host;
};

TEST_P(Framing, EveryShippedLevelUsesTheScreenWithTheReelHudAndSafeAreasClearOfIt) {
    Boot();
    const Shape shape = GetParam();
    const float w = float(shape.width), h = float(shape.height);
    const bool phonePortrait = shape.height * 9 == shape.width * 16;
    LevelsController& controller = *LevelsController::instance;
    std::vector<Pick> picks;
    for (int i = 0; i < int(controller.Levels.size()); ++i) picks.push_back({false, i});
    for (int i = 0; i < int(controller.Challenges.size()); ++i) picks.push_back({true, i});
    ASSERT_GE(picks.size(), 2u);

    for (const Pick& pick : picks) {
        Play(pick);
        if (HasFatalFailure()) return;
        const std::string label = std::string(shape.name) + " " + pick.name();
        const Camera* camera = Camera::main();
        GameObject* levelRoot = controller.currentLevel.get();
        spool::Reel* reel = controller.Reel.get();
        ASSERT_TRUE(camera && reel) << label;
        ASSERT_TRUE(levelRoot) << label << ": no level is being played";
        const PixelBox strips = ScreenBoxOf(*levelRoot, *camera);
        const PixelBox spool = ScreenBoxOf(*reel->gameObject(), *camera);
        std::printf("%s: level %.0f%% wide, %.0f%% high, y %.0f..%.0f; reel y %.0f..%.0f\n", label.c_str(),
                    100 * strips.width() / w, 100 * strips.height() / h, strips.minY, strips.maxY, spool.minY,
                    spool.maxY);
        ASSERT_FALSE(strips.empty()) << label;
        ASSERT_FALSE(spool.empty()) << label;
        for (const PixelBox* box : {&strips, &spool}) {
            EXPECT_GE(box->minX, 0) << label << " " << box->name;
            EXPECT_LE(box->maxX, w) << label << " " << box->name;
            EXPECT_GE(box->minY, h * kSafeArea) << label << " " << box->name;
            EXPECT_LE(box->maxY, h * (1 - kSafeArea)) << label << " " << box->name;
            for (const PixelBox& hud : HudBoxes(shape.width, shape.height))
                EXPECT_FALSE(box->Overlaps(hud)) << label << ": " << box->name << " under " << hud.name;
        }
        EXPECT_FALSE(strips.Overlaps(spool)) << label;
        if (phonePortrait && !(strips.width() >= 0.70f * w || strips.height() >= 0.55f * h)) {
            // Less is fine only where the room its folds need to open under the reel holds the
            // level down: laid flat, its strips then reach up to just under the reel.
            const float flatTop = FlatTopOnScreen(*levelRoot, *camera);
            EXPECT_GT(flatTop, strips.maxY + 0.05f * h) << label;
            EXPECT_LT(spool.minY - flatTop, 0.04f * h)
                << label << " fills too little of a portrait phone: " << strips.width() / w
                << " of the width, " << strips.height() / h << " of the height";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, Framing,
                         ::testing::Values(Shape{"9x16", 1080, 1920}, Shape{"9x19.5", 1440, 3120},
                                           Shape{"3x4", 1536, 2048}, Shape{"16x9", 1920, 1080}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return "Aspect" + name;
                         });

}  // namespace
