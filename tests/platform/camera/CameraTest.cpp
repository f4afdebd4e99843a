/*
 * Checks the camera's conversions between world, screen, viewport and clip space, the choice of
 * the main camera, and the fields it describes. MakeCamera puts its objects into the fixture's
 * runtime, and the aspect comes from Screen, whose size is shared by the whole program. Most
 * expected values follow from a vertical field of view in degrees and a camera at z = -10 looking
 * along +z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

using namespace spool;

namespace {

// One tolerance bounds the distance between the points, so for a screen point the error in pixels
// and the error in depth count together.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_LE(glm::length(a - b), tol)
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

class CameraTest : public ::testing::Test {
protected:
    // The size would otherwise carry over into tests that rely on the default of 1080 by 1920.
    void TearDown() override { Screen::Reset(); }

    // The camera belongs to its game object, so the returned pointer is good only until that
    // object is destroyed. The default tag is the one Camera::main looks for.
    Camera* MakeCamera(const Vector3& position, const Vector3& euler, float fov,
                       const char* tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->tag = tag;
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        auto* cam = go->AddComponent<Camera>();
        cam->fieldOfView = fov;
        return cam;
    }

    Runtime rt;
};

struct ViewCase {
    int width, height;
    float fov;
    Vector3 position, euler;
};

const ViewCase kViews[] = {
    {1080, 1920, 60, {0, 0, -10}, {0, 0, 0}},    // portrait phone, the default
    {1920, 1080, 60, {0, 0, -10}, {0, 0, 0}},    // landscape
    {1000, 1000, 30, {2, 3, -7}, {10, -20, 5}},  // square, narrow and turned
    {1170, 2532, 90, {0, 12, -4}, {60, 0, 0}},   // tall, wide angle, looking down
    {2048, 1536, 5, {-3, 0, 40}, {0, 180, 0}},   // tablet, telephoto, looking back along −z
};

}  // namespace

TEST_F(CameraTest, WorldAndScreenPointsRoundTripAtSeveralAspectsAndFieldsOfView) {
    // x and y are pixels, z the distance ahead of the camera. The last point lies outside all of
    // the screens, because the conversion must not clip.
    const Vector3 screenPoints[] = {{0, 0, 1}, {540, 960, 10}, {1000, 50, 25.5f}, {-200, 3000, 3}};
    for (const ViewCase& v : kViews) {
        SCOPED_TRACE(::testing::Message() << v.width << "x" << v.height << " fov " << v.fov);
        Screen::SetSize(v.width, v.height);
        Camera* cam = MakeCamera(v.position, v.euler, v.fov);
        EXPECT_FLOAT_EQ(cam->aspect(), float(v.width) / float(v.height));
        for (const Vector3& s : screenPoints) {
            const Vector3 world = cam->ScreenToWorldPoint(s);
            // z is the distance along the camera's forward axis.
            EXPECT_NEAR(glm::dot(world - cam->transform()->position(), cam->transform()->forward()), s.z,
                        1e-3f);
            // Float rounding of world coordinates far from the origin costs a hundredth of a pixel
            // with the narrowest view.
            ExpectNear(cam->WorldToScreenPoint(world), s, 2e-2f);
            // The ray through the screen point passes through that world point.
            const Ray ray = cam->ScreenPointToRay(s);
            // With a direction of unit length, this is how far along the ray the point nearest to
            // `world` lies. GetPoint gives `world` back only if the ray really passes through it,
            // and the tolerance grows with depth.
            const float along = glm::dot(world - ray.origin, ray.direction);
            ExpectNear(ray.GetPoint(along), world, 1e-3f * s.z);
        }
        // Without this, the cameras of earlier views would stay in the runtime while the next one
        // is tested.
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, TheFieldOfViewSpansTheScreenHeightAndTheAspectItsWidth) {
    struct Case {
        int width, height;
        float fov;
    };
    for (Case c : {Case{1080, 1920, 60}, Case{1920, 1080, 40}, Case{800, 800, 90}}) {
        SCOPED_TRACE(c.fov);
        Screen::SetSize(c.width, c.height);
        Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, c.fov);
        // Half the angle spans half the height: at distance 10 and 60 degrees that is 10 · tan 30°
        // ≈ 5.77 units. On the 1080 by 1920 screen the half width is then 5.77 · 1080 / 1920 ≈
        // 3.25.
        const float halfHeight = 10 * std::tan(c.fov * 0.5f * math::kDeg2Rad);
        const float halfWidth = halfHeight * c.width / c.height;
        ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {c.width / 2.0f, c.height / 2.0f, 10}, 1e-3f);
        // The upper edge of the view lands on y = height, so screen y counts upwards from the
        // bottom.
        ExpectNear(cam->WorldToScreenPoint({0, halfHeight, 0}), {c.width / 2.0f, float(c.height), 10}, 1e-2f);
        ExpectNear(cam->WorldToScreenPoint({-halfWidth, -halfHeight, 0}), {0, 0, 10}, 1e-2f);
        // Viewport coordinates run from 0 to 1 whatever the screen size, so the right edge at
        // mid-height is (1, 0.5). z stays a distance in world units.
        ExpectNear(cam->WorldToViewportPoint({halfWidth, 0, 0}), {1, 0.5f, 10}, 1e-5f);
        ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {halfWidth, halfHeight, 0}, 1e-4f);
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, LeftHandedViewRightOfScreenIsPlusXAndThingsAheadHavePositiveDepth) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, 60);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, Screen::width() / 2.0f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, Screen::height() / 2.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0);  // behind the camera
    const Ray centre = cam->ScreenPointToRay({Screen::width() / 2.0f, Screen::height() / 2.0f, 0});
    ExpectNear(centre.direction, {0, 0, 1}, 1e-5f);
    // Rays start on the near plane, not at the camera's position.
    ExpectNear(centre.origin, {0, 0, -10 + cam->nearClipPlane}, 1e-5f);
    // The camera-space matrix puts the camera at the origin looking along +z.
    ExpectNear(math::MultiplyPoint(cam->worldToCameraMatrix(), {0, 0, 0}), {0, 0, 10}, 1e-5f);
    // The projection maps the near and far planes to the clip depth range.
    const Vector4 nearClip = cam->projectionMatrix() * Vector4(0, 0, cam->nearClipPlane, 1);
    const Vector4 farClip = cam->projectionMatrix() * Vector4(0, 0, cam->farClipPlane, 1);
    // Dividing by w gives the final depth, from -1 to 1 as in OpenGL. Camera space has +z ahead,
    // so both planes are given at positive z.
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-4f);
}

TEST_F(CameraTest, AFixedAspectOverridesTheScreenUntilReset) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, 60);
    cam->SetAspect(2);
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    cam->SetAspect(-1);  // refused
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    cam->ResetAspect();
    // Nothing has set a screen size in this test, so the default one decides again.
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
}

TEST_F(CameraTest, TheScreenRefusesSizesThatAreNotPositive) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    Screen::SetSize(640, 480);
    // One bad dimension refuses the whole call: the valid 480 here and the valid 640 in the next
    // call are not taken on their own.
    Screen::SetSize(0, 480);
    Screen::SetSize(640, -1);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 480);
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, 60);
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_EQ(cam->scaledPixelHeight(), 480);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, "Untagged");
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
    // The untagged camera was made first, so age alone does not win.
    EXPECT_NE(untagged, Camera::main());
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    // The camera component is enabled again here; the inactive game object is enough to rule it
    // out.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    // `first` is still inactive, so no candidate is left.
    DestroyImmediate(second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, MainSeesATagChangedAtOnceAndNeverATemplateOrAnotherRuntimesCamera) {
    Camera* untagged = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, "Untagged");
    // Has the right tag and a camera but was created detached, so it must not be found.
    auto templ = GameObject::CreateDetached("Template camera");
    templ->tag = "MainCamera";
    templ->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    // The tag is a plain field that no setter guards. An answer remembered from the check above
    // would still be null, so main has to look at the tags when it is asked.
    untagged->gameObject()->tag = "MainCamera";  // nothing else changes
    EXPECT_EQ(Camera::main(), untagged);
    {
        // A new runtime becomes the current one for as long as it lives: the outer camera is out
        // of sight, and `own` is created in the inner runtime. When the scope ends, the outer
        // runtime is current again.
        Runtime other;
        EXPECT_EQ(Camera::main(), nullptr);
        Camera* own = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
        EXPECT_EQ(Camera::main(), own);
    }
    EXPECT_EQ(Camera::main(), untagged);
}

#include "platform/serialize/FieldCollector.h"

TEST_F(CameraTest, TheCameraDescribesItsLensFields) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
    std::vector<FieldCollector::Entry> entries;
    FieldCollector collector(entries);
    cam->describe(collector);
    std::vector<std::string> names;
    for (const auto& e : entries) names.emplace_back(e.name);
    // Names and order are both compared, so renaming, adding or moving a described field shows up
    // here. The fixed aspect is not among them.
    EXPECT_EQ(names, (std::vector<std::string>{"fieldOfView", "nearClipPlane", "farClipPlane"}));
}
