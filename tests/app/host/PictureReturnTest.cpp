// The shipped game going back from the picture to the next level: the camera leaves the picture,
// comes down to the board and glides into the new level's framing as the level slides in, with
// no frame in which the view jumps and none that shows the framed board before the level is in.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Scripts/Anim.h"
#include "Scripts/CameraScale.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/MainLevel.h"
#include "Scripts/RotatePivot.h"
#include "app/host/GameHost.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"

using namespace spool;

namespace {

struct View {
    Vector3 position{0};
    float fieldOfView = 0;
    bool levelIn = false;
};

View ViewNow() {
    const Camera* camera = Camera::main();
    const LevelsController* controller = LevelsController::instance.get();
    return {camera->transform()->position(), camera->fieldOfView, controller && controller->IsGameStarted};
}

class PictureReturn : public ::testing::Test {
protected:
    void SetUp() override {
        HostOptions options;
        options.contentDir = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
        host = std::make_unique<GameHost>(options);
        ASSERT_EQ(host->Boot(), "");
        ASSERT_TRUE(StepUntil([] { return LevelsController::instance && LevelsController::instance->IsGameStarted; }));
    }
    bool StepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) host->Step();
        return done();
    }
    /// Wins the first level, whose single strip is laid flat and completed, and waits for the
    /// camera to reach the picture.
    void WinToThePicture() {
        LevelsController& controller = *LevelsController::instance;
        ASSERT_EQ(controller.lines.size(), 1u);
        Line& line = *controller.lines.front();
        for (RotatePivot* hinge : line.GetComponentsInChildren<RotatePivot>()) {
            hinge->Folded = false;
            Vector3 euler = hinge->transform()->localEulerAngles();
            hinge->transform()->SetLocalEulerAngles(Vector3(euler.x, euler.y, 0));
            if (BendDeformer* bend = hinge->Deformer()) bend->SetAngle(0);
        }
        Anim::instance->StartCoroutine(line.Complete());
        ASSERT_TRUE(StepUntil([&] { return controller.FillPicture && !Anim::isAnimated; }));
    }
    std::unique_ptr<GameHost> host;
};

}  // namespace

TEST_F(PictureReturn, TheCameraGlidesIntoTheNextLevelsFramingAndArrivesWithIt) {
    WinToThePicture();
    LevelsController& controller = *LevelsController::instance;
    controller.NextLevel();
    std::vector<View> views{ViewNow()};
    bool built = false;  // the won level still counts as started until the next one is built
    ASSERT_TRUE(StepUntil([&] {
        views.push_back(ViewNow());
        built = built || !views.back().levelIn;
        return built && views.back().levelIn;
    }));
    ASSERT_GT(views.size(), 30u);
    // The re-frames after the slide find nothing left to correct.
    for (int i = 0; i < 30; ++i) host->Step();
    const View rest = ViewNow();
    EXPECT_LT(glm::distance(views.back().position, rest.position), 0.02f) << "the camera arrived elsewhere";
    EXPECT_NEAR(views.back().fieldOfView, rest.fieldOfView, 0.01f * rest.fieldOfView);

    for (size_t i = 1; i < views.size(); ++i) {
        // The move down from the picture keeps the field of view; the glide changes it a little
        // each frame. A jump to the framing changes it by a third at once.
        EXPECT_LT(std::fabs(views[i].fieldOfView - views[i - 1].fieldOfView), 0.05f * rest.fieldOfView)
            << "the field of view jumps at frame " << i;
    }
    // The framed view is reached only as the level comes to rest.
    size_t framedAt = views.size() - 1;
    while (framedAt > 0 && std::fabs(views[framedAt - 1].fieldOfView - rest.fieldOfView) < 0.002f * rest.fieldOfView &&
           glm::distance(views[framedAt - 1].position, rest.position) < 0.01f)
        --framedAt;
    EXPECT_GE(framedAt + 2, views.size()) << "the board was framed " << views.size() - 1 - framedAt
                                          << " frames before the level had slid in";
}
