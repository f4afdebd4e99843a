// Every screen of the game laid out as a player sees it on four screen shapes: the HUD pieces
// (title, restart button, progress row, moves counter, challenge banner, win and lose panels)
// and the reel's screen bounds never overlap one another, and all of them stay on the screen.
// The full-screen veil behind the win and lose panels is a background and may cover anything;
// a piece may lie on its own parent (a label on its button, the title in its banner).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/host/MeshCornersOnScreen.h"
#include "tests/app/host/PhoneShapes.h"
#include "Scripts/GroupProgress.h"
#include "Scripts/LevelsController.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Picture.h"
#include "Scripts/Reel.h"
#include "app/host/GameHost.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedTouchSource.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace spool;

namespace {

/// A named screen rectangle in pixels (origin bottom-left).
struct ScreenBox {
    std::string name;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool empty() const { return minX > maxX; }
    void Add(float x, float y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    bool Overlaps(const ScreenBox& o) const {
        return !empty() && !o.empty() && minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
    /// Whether this box is an ancestor's of `o` in the canvas (its name a path prefix of o's).
    bool Holds(const ScreenBox& o) const { return o.name.rfind(name + "/", 0) == 0; }
};

/// The screen bounds of every drawn mesh under `root`: its renderers' world boxes projected.
ScreenBox MeshesOnScreen(GameObject& root, const Camera& camera, const std::string& name) {
    ScreenBox box{name};
    spool::testing::ForEachMeshCornerOnScreen(root, camera, [&](const Vector3& p) { box.Add(p.x, p.y); });
    return box;
}

/// Whether the element draws something a player sees.
bool Shows(GameObject& element) {
    if (auto* text = element.GetComponent<Text>(); text && !text->text.empty() && text->color.a > 0.01f)
        return true;
    auto* image = element.GetComponent<Image>();
    return image && image->color.a > 0.01f;
}

/// The shown HUD pieces under the canvas, each named by its path, except full-screen veils and
/// pieces parked wholly off the screen (a slid-out banner, the progress slider waiting above).
void CollectPieces(GameObject& element, const std::string& path, int width, int height,
                   std::vector<ScreenBox>& pieces) {
    if (!element.activeInHierarchy()) return;
    if (auto* rect = element.GetComponent<RectTransform>(); rect && Shows(element)) {
        const Vector4 r = rect->ScreenRect(width, height);
        const bool veil = r.x <= 0 && r.y <= 0 && r.x + r.z >= float(width) && r.y + r.w >= float(height);
        const bool parked = r.x >= float(width) || r.y >= float(height) || r.x + r.z <= 0 || r.y + r.w <= 0;
        if (!veil && !parked) {
            ScreenBox box{path};
            box.Add(r.x, r.y);
            box.Add(r.x + r.z, r.y + r.w);
            pieces.push_back(box);
        }
    }
    for (const auto& child : element.children())
        CollectPieces(*child, path.empty() ? child->name : path + "/" + child->name, width, height, pieces);
}

using Shape = spool::testing::PhoneShape;

class ScreenOverlap : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        HostOptions options;
        options.contentDir = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
        options.width = GetParam().width;
        options.height = GetParam().height;
        host = std::make_unique<GameHost>(options);
        ASSERT_EQ(host->Boot(), "");
        host->Step();
        ASSERT_TRUE(LevelsController::instance);
        ASSERT_TRUE(StepUntil([&] { return controller().IsGameStarted; }, 1200));
    }
    LevelsController& controller() const { return *LevelsController::instance; }
    bool StepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) host->Step();
        return done();
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) host->Step();
    }
    /// Sets the counters so that the next build is this level or challenge.
    void SetCounters(bool challenge, int index) {
        LevelsController& c = controller();
        if (challenge) {
            c.challengeNum = index;
            c.challengeCounter = index + 1;
            c.levelCounter = c.challengeEveryN * (index + 1) + 1;
            c.completedChallengeID = 0;
        } else {
            c.levelNum = index;
            c.levelCounter = c.completedChallengeID = index + 1;
        }
    }
    /// Waits for the challenge banner to slide in and checks it.
    void ExpectBannerClear(const std::string& screen) {
        ASSERT_TRUE(StepUntil(
            [&] { return controller().challengeScreen && controller().challengeScreen->activeInHierarchy(); }, 900))
            << screen;
        Steps(60);  // it has slid in
        ExpectNothingOverlaps(Label(screen));
    }
    /// Plays a built level until it has slid in and the camera has settled on it: past the
    /// re-frames that follow a slide-in, until the reel and every HUD piece have stood still for
    /// a third of a second (or at most two and a half seconds, should something keep moving).
    void Settle(const std::string& label) {
        ASSERT_TRUE(StepUntil([&] { return controller().IsGameStarted; }, 1200)) << label;
        Steps(15);
        std::vector<float> last = Layout();
        for (int frame = 0, still = 0; frame < 150 && still < 20; ++frame) {
            host->Step();
            std::vector<float> now = Layout();
            still = now == last ? still + 1 : 0;
            last = std::move(now);
        }
    }
    /// Where the reel and the shown HUD pieces lie on the screen, as one list of coordinates.
    std::vector<float> Layout() const {
        std::vector<float> at;
        std::vector<ScreenBox> boxes;
        if (GameObject* canvas = GameObject::Find("Canvas"))
            CollectPieces(*canvas, "", GetParam().width, GetParam().height, boxes);
        if (const Camera* camera = Camera::main(); camera && controller().Reel)
            boxes.push_back(MeshesOnScreen(*controller().Reel->gameObject(), *camera, "reel"));
        for (const ScreenBox& box : boxes) at.insert(at.end(), {box.minX, box.minY, box.maxX, box.maxY});
        return at;
    }

    /// Checks that the shown HUD pieces, the reel and the given `meshes` (the picture) keep clear
    /// of each other and on the screen.
    void ExpectNothingOverlaps(const std::string& label, std::vector<ScreenBox> meshes = {}) {
        const Shape shape = GetParam();
        const Camera* camera = Camera::main();
        ASSERT_TRUE(camera && controller().Reel) << label;
        meshes.insert(meshes.begin(), MeshesOnScreen(*controller().Reel->gameObject(), *camera, "reel"));
        GameObject* canvas = GameObject::Find("Canvas");
        ASSERT_TRUE(canvas && canvas->GetComponent<Canvas>()) << label;
        std::vector<ScreenBox> pieces;
        CollectPieces(*canvas, "", shape.width, shape.height, pieces);
        ASSERT_FALSE(pieces.empty()) << label;
        for (const ScreenBox& mesh : meshes) {
            ASSERT_FALSE(mesh.empty()) << label << ": no " << mesh.name << " on screen";
            for (const ScreenBox& piece : pieces)
                EXPECT_FALSE(mesh.Overlaps(piece))
                    << label << ": " << piece.name << " lies over the " << mesh.name << " (y "
                    << piece.minY << ".." << piece.maxY << " against " << mesh.minY << ".." << mesh.maxY << ")";
        }
        for (const std::vector<ScreenBox>* list : {&pieces, &meshes})
            for (const ScreenBox& box : *list) {
                EXPECT_GE(box.minX, 0) << label << ": " << box.name << " is cut off at the left";
                EXPECT_LE(box.maxX, float(shape.width)) << label << ": " << box.name << " is cut off at the right";
                EXPECT_GE(box.minY, 0) << label << ": " << box.name << " is cut off at the bottom";
                EXPECT_LE(box.maxY, float(shape.height)) << label << ": " << box.name << " is cut off at the top";
            }
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const ScreenBox &a = pieces[i], &b = pieces[j];
                if (a.Holds(b) || b.Holds(a)) continue;
                EXPECT_FALSE(a.Overlaps(b)) << label << ": " << a.name << " and " << b.name << " overlap";
            }
    }
    std::string Label(const std::string& screen) const { return std::string(GetParam().name) + " " + screen; }

    std::unique_ptr<GameHost> host;
};

TEST_P(ScreenOverlap, EveryLevelAtRestKeepsItsHudClearOfTheReel) {
    const int levels = int(controller().Levels.size());
    ASSERT_GE(levels, 2);
    for (int i = 0; i < levels; ++i) {
        const std::string label = Label("Level " + std::to_string(i + 1));
        SetCounters(false, i);
        controller().StartCoroutine(controller().CreateNewLevel(0));
        Settle(label);
        if (HasFatalFailure()) return;
        ExpectNothingOverlaps(label);
    }
}

TEST_P(ScreenOverlap, EveryChallengeKeepsItsBannerItsHudAndItsLosePanelClearOfTheReel) {
    const int challenges = int(controller().Challenges.size());
    ASSERT_GE(challenges, 1);
    for (int i = 0; i < challenges; ++i) {
        const std::string name = "Challenge " + std::to_string(i + 1);
        // A launch (or a restart) on a challenge's counter opens with its banner.
        SetCounters(true, i);
        controller().SaveGame();
        controller().RestartLevel(false);
        Steps(2);
        ExpectBannerClear(name + " banner at launch");
        controller().StartChallenge();
        Settle(name);
        if (HasFatalFailure()) return;
        // Back from the banner, the counter stands where the scene lays it out, at full size.
        Transform* counter = controller().MovesCounterText->transform();
        EXPECT_EQ(counter->parent()->gameObject()->name, "Canvas") << name;
        EXPECT_FLOAT_EQ(counter->localScale().x, 1) << name;
        EXPECT_FLOAT_EQ(counter->localScale().y, 1) << name;
        ExpectNothingOverlaps(Label(name));
        LevelsController::FailLevel();
        Steps(30);  // the lose screen's pop-ins have played
        ExpectNothingOverlaps(Label(name + " lose screen"));
    }
}

TEST_P(ScreenOverlap, TheWinScreenAndTheBannerAfterItKeepClearOfThePictureAndTheReel) {
    // The level before the first challenge is won: its strips skipped, a held finger paints the
    // picture, and its continue button leads to the challenge's banner.
    const int every = controller().challengeEveryN;
    ASSERT_LE(every, int(controller().Levels.size()));
    SetCounters(false, every - 1);
    controller().StartCoroutine(controller().CreateNewLevel(0));
    Settle("the level before a challenge");
    if (HasFatalFailure()) return;
    MainLevel* level = MainLevel::Current.get();
    ASSERT_TRUE(level);
    while (level->LevelsID < int(level->InnerLevels.size())) {
        level->DebugNextLevel();
        Steps(90);  // the next inner level has slid in
    }
    ASSERT_TRUE(StepUntil([&] { return controller().FillPicture; }, 600));
    Steps(60);
    const Shape shape = GetParam();
    host->touches().Press(Vector2(0.5f * float(shape.width), 0.5f * float(shape.height)));
    GameObject* win = controller().winScreen.get();
    ASSERT_TRUE(win);
    const bool shown = StepUntil([&] { return win->activeInHierarchy(); }, 900);
    host->touches().Release();
    ASSERT_TRUE(shown) << "the win screen never showed";
    Steps(40);
    const Camera* camera = Camera::main();
    ASSERT_TRUE(camera && controller().currentPic);
    ExpectNothingOverlaps(Label("win screen"),
                          {MeshesOnScreen(*controller().currentPic->gameObject(), *camera, "picture")});

    controller().NextLevel();
    ExpectBannerClear("banner after a win");
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, ScreenOverlap, spool::testing::PhoneShapes(), spool::testing::PhoneShapeName);

}  // namespace
