// Framing of every shipped level and challenge on four phone shapes, measured in screen pixels
// as a player sees it: each inner level uses the screen, and the reel, the HUD and the safe areas
// at the top and bottom stay clear of it; a level is framed from the first frame it shows, with
// nothing of the picture on screen; and the camera glides after a move instead of jumping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "tests/app/host/MeshCornersOnScreen.h"
#include "tests/app/host/PhoneShapes.h"
#include "Scripts/Anim.h"
#include "Scripts/CameraScale.h"
#include "Scripts/LevelsController.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Picture.h"
#include "Scripts/Reel.h"
#include "Scripts/RotatePivot.h"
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
    spool::testing::ForEachMeshCornerOnScreen(root, camera, [&](const Vector3& p) { box.Add(p); });
    return box;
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

using Shape = spool::testing::PhoneShape;

/// Kept free of the level and the reel at the top and at the bottom of the screen (the phone's
/// notch and home bar), as fractions of the screen's height.
constexpr float kSafeArea = 0.03f;
/// Kept free of the level at each side, as a fraction of the screen's width: a strip touching
/// the edge of the glass reads as cut off.
constexpr float kSideMargin = 0.03f;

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

bool OnScreen(const PixelBox& box, float width, float height) {
    return !box.empty() && box.maxX > 0 && box.minX < width && box.maxY > 0 && box.minY < height;
}

/// Where the camera stands and how far it sees.
struct View {
    Vector3 position{0};
    float fieldOfView = 0;
};

View ViewNow() {
    const Camera* camera = Camera::main();
    return camera ? View{camera->transform()->position(), camera->fieldOfView} : View{};
}

/// The game booted on one screen shape, played frame by frame.
class ShippedGameOnScreen : public ::testing::Test {
protected:
    void Boot(const Shape& screen) {
        shape = screen;
        HostOptions options;
        options.contentDir = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
        options.width = shape.width;
        options.height = shape.height;
        host = std::make_unique<GameHost>(options);
        ASSERT_EQ(host->Boot(), "");
        Step();
        ASSERT_TRUE(LevelsController::instance);
    }
    bool StepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }
    /// One frame, after which nothing of the picture or its backing sheets may be on screen
    /// while a level arrives or is played.
    void Step() {
        host->Step();
        const Camera* camera = Camera::main();
        if (!LevelsController::instance || !camera) return;
        LevelsController& controller = *LevelsController::instance;
        std::vector<GameObject*> sheets;
        if (controller.Paper) sheets.push_back(controller.Paper->gameObject());
        if (controller.secondPaper) sheets.push_back(controller.secondPaper->gameObject());
        if (controller.currentPic) sheets.push_back(controller.currentPic->gameObject());
        for (GameObject* sheet : sheets)
            EXPECT_FALSE(OnScreen(ScreenBoxOf(*sheet, *camera), float(shape.width), float(shape.height)))
                << arriving << ": " << sheet->name << " is on screen at frame " << frame;
        ++frame;
        if (!seenAt && controller.currentLevel &&
            OnScreen(ScreenBoxOf(*controller.currentLevel, *camera), float(shape.width), float(shape.height)))
            seenAt = ViewNow();
    }
    /// Steps past the re-frames that follow a slide-in (two frames and 0.15 s after it) until
    /// the camera stands still.
    bool Settle() {
        for (int i = 0; i < 15; ++i) Step();
        return StepUntil([] { return !CameraScale::instance->Easing(); }, 600);
    }
    /// Steps until the level being built has slid in and the camera has come to rest on it,
    /// then holds the view in which the level was first seen to the one it rests in.
    void Arrive(const std::string& label) {
        LevelsController& controller = *LevelsController::instance;
        arriving = label;
        ASSERT_TRUE(StepUntil([&] { return controller.IsGameStarted; }, 1200)) << label;
        ASSERT_TRUE(Settle()) << label << ": the camera never came to rest";
        ASSERT_TRUE(seenAt) << label << " never came on screen";
        const View rest = ViewNow();
        EXPECT_LT(glm::distance(seenAt->position, rest.position), 0.02f)
            << label << " was first seen from elsewhere than where the camera comes to rest";
        EXPECT_NEAR(seenAt->fieldOfView, rest.fieldOfView, 0.01f * rest.fieldOfView)
            << label << " was first seen at another zoom than the one the camera comes to rest at";
        seenAt.reset();
    }
    /// Builds the level as the game chooses it from stored counters: a regular level with the
    /// challenge of its counter done, a challenge on a counter where one falls due, its panel
    /// pressed away; then waits for it to slide in and for the camera to settle on it.
    void Play(const Pick& pick) {
        LevelsController& controller = *LevelsController::instance;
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
        seenAt.reset();
        Arrive(pick.name());
        ASSERT_EQ(controller.isChallenge, pick.challenge) << pick.name();
    }
    Shape shape{};
    std::unique_ptr<GameHost> host;
    std::string arriving = "the first level";
    int frame = 0;
    std::optional<View> seenAt;
};

class Framing : public ShippedGameOnScreen, public ::testing::WithParamInterface<Shape> {
protected:
    /// Slides the next inner level in as the debug skip does and waits for the camera to settle.
    bool SlideInNext(MainLevel& main) {
        main.DebugNextLevel();
        for (int i = 0; i < 3; ++i) Step();
        return StepUntil([] { return !Anim::isAnimated; }, 600) && Settle();
    }
    /// The level being played fills the screen, with the reel, the HUD and the safe areas clear
    /// of it.
    void Measure(const std::string& label) {
        LevelsController& controller = *LevelsController::instance;
        const float w = float(shape.width), h = float(shape.height);
        const bool phonePortrait = shape.height * 9 == shape.width * 16;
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
            EXPECT_GE(box->minX, w * kSideMargin) << label << " " << box->name;
            EXPECT_LE(box->maxX, w * (1 - kSideMargin)) << label << " " << box->name;
            EXPECT_GE(box->minY, h * kSafeArea) << label << " " << box->name;
            EXPECT_LE(box->maxY, h * (1 - kSafeArea)) << label << " " << box->name;
            for (const PixelBox& hud : HudBoxes(shape.width, shape.height))
                EXPECT_FALSE(box->Overlaps(hud)) << label << ": " << box->name << " under " << hud.name;
        }
        EXPECT_FALSE(strips.Overlaps(spool)) << label;
        if (phonePortrait) {
            EXPECT_TRUE(strips.width() >= 0.70f * w || strips.height() >= 0.55f * h)
                << label << " fills too little of a portrait phone: " << strips.width() / w << " of the width, "
                << strips.height() / h << " of the height";
        }
    }
};

TEST_P(Framing, EveryShippedLevelArrivesFramedAndUsesTheScreenWithTheReelHudAndSafeAreasClearOfIt) {
    Boot(GetParam());
    if (HasFatalFailure()) return;
    Arrive("the first level of a first run");
    if (HasFatalFailure()) return;
    LevelsController& controller = *LevelsController::instance;
    std::vector<Pick> picks;
    for (int i = 0; i < int(controller.Levels.size()); ++i) picks.push_back({false, i});
    for (int i = 0; i < int(controller.Challenges.size()); ++i) picks.push_back({true, i});
    ASSERT_GE(picks.size(), 2u);

    for (const Pick& pick : picks) {
        Play(pick);
        if (HasFatalFailure()) return;
        MainLevel* main = controller.level.get();
        ASSERT_TRUE(main) << pick.name();
        const int inner = int(main->InnerLevels.size());
        for (int k = 0; k < inner; ++k) {
            std::string label = std::string(GetParam().name) + " " + pick.name();
            if (inner > 1) label += " inner " + std::to_string(k + 1);
            if (k > 0 && !SlideInNext(*main)) {
                ADD_FAILURE() << label << " never slid in";
                break;
            }
            Measure(label);
            if (HasFatalFailure()) return;
        }
    }
}

/// Where the reel, which only the camera moves while a level is played, shows on screen.
struct ReelOnScreen {
    float x, y, height;
};

TEST_F(ShippedGameOnScreen, AfterAMoveTheBoardGlidesToItsNewPlaceAndComesToRest) {
    Boot(Shape{"9x16", 1080, 1920});
    if (HasFatalFailure()) return;
    Arrive("the first level of a first run");
    if (HasFatalFailure()) return;
    // Level 2: unfolding the left flap of its upper strip widens the level to the left.
    Play({false, 1});
    if (HasFatalFailure()) return;
    LevelsController& controller = *LevelsController::instance;
    ASSERT_GE(controller.levelPivots.size(), 2u);
    RotatePivot* hinge = controller.levelPivots[1].get();
    ASSERT_TRUE(hinge && hinge->Folded);
    auto reelNow = [&] {
        const PixelBox box = ScreenBoxOf(*controller.Reel->gameObject(), *Camera::main());
        return ReelOnScreen{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2, box.height()};
    };
    std::vector<ReelOnScreen> track{reelNow()};
    hinge->OnTouchDown(false);
    hinge->OnTouchUp();
    for (int i = 0; i < 150; ++i) {
        Step();
        track.push_back(reelNow());
    }
    ASSERT_FALSE(hinge->Folded) << "the tap did not unfold the hinge";

    // Each coordinate moves one way only, starts gently and comes to rest exactly.
    const std::pair<const char*, float ReelOnScreen::*> coordinates[] = {
        {"x", &ReelOnScreen::x}, {"y", &ReelOnScreen::y}, {"height", &ReelOnScreen::height}};
    for (const auto& [name, coordinate] : coordinates) {
        const float shift = track.back().*coordinate - track.front().*coordinate;
        if (std::abs(shift) < 2) continue;  // the move barely changes this one
        float biggestStep = 0, firstStep = 0;
        int lastMoving = 0;
        for (size_t i = 1; i < track.size(); ++i) {
            const float step = track[i].*coordinate - track[i - 1].*coordinate;
            EXPECT_GE(shift > 0 ? step : -step, -0.25f) << name << " turns back at frame " << i;
            if (firstStep == 0 && std::abs(step) > 0) firstStep = step;
            biggestStep = std::max(biggestStep, std::abs(step));
            if (step != 0) lastMoving = int(i);
        }
        EXPECT_LT(std::abs(firstStep), 0.35f * biggestStep) << name << " jumps off at full speed";
        EXPECT_LT(lastMoving, 90) << name << " is still creeping " << lastMoving << " frames after the move";
        std::printf("reel %s: shift %.1f px, first step %.2f, biggest %.2f, at rest after frame %d\n", name,
                    shift, firstStep, biggestStep, lastMoving);
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, Framing, spool::testing::PhoneShapes(), spool::testing::PhoneShapeName);

}  // namespace
