/*
 * Renders small scenes through the whole engine without a window and checks the pixels that come
 * back, along with the renderer's own counters. Each fixture test builds its scene from game
 * objects, calls Render to step the runtime one frame and read the image into pixels, then looks
 * up colours by world point or by screen pixel. The GPU renderer is shared between tests, while
 * the runtime, render system, overlay and camera view are new for each one. Later tests change a
 * scene between frames, to prove that reused images, uploads and shadow depths never show stale
 * content. Without a GPU the fixture tests are skipped and only the null path is exercised.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "FixtureMeshes.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiOverlay.h"

using namespace spool;
using namespace spool::testing;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Alpha defaults to opaque, so an expected colour can be written as three numbers.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

GlRendererOptions Options() {
    GlRendererOptions options;
    options.fontPath = std::string(SPOOL_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf";
    options.titleFontPath = std::string(SPOOL_SOURCE_DIR) + "/content/fonts/Comfortaa-Bold.ttf";
    return options;
}

/// A screen-space canvas with a title "Spool" centred at the top, `size` pixels, and a badge
/// quad in the bottom-left corner; the title's text and the badge's image are returned.
struct TitleAndBadge {
    Text* text = nullptr;
    RectTransform* badge = nullptr;
    Image* image = nullptr;
};
// With ConstantPixelSize the sizes given here are screen pixels, which lets tests name the pixels
// they look at. Anchor and pivot share one point for each rectangle: the top centre for the title,
// which hangs down from the edge, and the lower left corner for the badge, which grows up and to
// the right.
TitleAndBadge AddTitleAndBadge(const Vector2& size, int fontSize, const Vector2& badgeSize) {
    GameObject* ui = GameObject::Create("Canvas");
    ui->AddComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
    GameObject* label = GameObject::Create("Title", ui->transform());
    auto* rect = label->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = size;
    TitleAndBadge made;
    made.text = label->AddComponent<Text>();
    made.text->text = "Spool";
    made.text->fontSize = fontSize;
    made.text->alignment = TextAnchor::MiddleCenter;
    GameObject* badge = GameObject::Create("Badge", ui->transform());
    made.badge = badge->AddComponent<RectTransform>();
    made.badge->anchorMin = made.badge->anchorMax = made.badge->pivot = {0, 0};
    made.badge->sizeDelta = badgeSize;
    made.image = badge->AddComponent<Image>();
    return made;
}

/// One renderer shared by the tests of this file (context creation costs a moment).
HeadlessRenderer& Gpu() {
    // Created on the first call and kept until the program ends, so whatever the renderer holds on
    // to carries over from one test to the next.
    static std::unique_ptr<HeadlessRenderer> renderer = HeadlessRenderer::Create(Options());
    return *renderer;
}

// Fixture for the GPU tests. The runtime is declared before the render system and therefore
// destroyed after it, so the system has to be taken out of the runtime in TearDown, while both
// still exist.
struct HeadlessRenderTest : ::testing::Test {
    Runtime rt;
    RenderSystem system{&Gpu()};
    UiOverlay overlay;
    RenderView view = RenderView::LookingAt({0, 0, -10}, {0, 0, 1}, 40);
    FramePixels pixels;

    void SetUp() override {
        // GTEST_SKIP leaves SetUp at once and the test body does not run, so no test here has to
        // ask again whether a GPU is present.
        if (!Gpu().hasGpu()) GTEST_SKIP() << "no GPU context here: " << Gpu().fallbackReason();
        view.background = Color(0, 0, 0, 1);
        system.SetScreenSize(kWidth, kHeight);
        // The source copies the view member whenever it is asked, so a test moves the camera
        // simply by assigning to view before the next Render.
        system.SetViewSource([this](RenderView& v) {
            v = view;
            return true;
        });
        system.AddOverlaySource(&overlay);
        rt.AddSystem(&system);
    }
    // googletest also calls this after a skipped SetUp, when the system was not added, so
    // RemoveSystem has to accept a system the runtime does not hold.
    void TearDown() override { rt.RemoveSystem(&system); }

    // Adds a mesh object to the scene and returns its renderer, through which tests reach the
    // transform. Meshes and materials are shared pointers, so a test that keeps its own copy can
    // deform the mesh or recolour the material after the object exists.
    MeshRenderer* Object(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                         Vector3 position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }

    // Advances one frame of a sixtieth of a second and replaces pixels with the result. The fatal
    // assertion ends only this helper, not the test that called it.
    void Render() {
        rt.Step(1.0f / 60);
        ASSERT_TRUE(Gpu().ReadPixels(pixels));
    }
    /// Pixel where a world point shows.
    Rgba At(const Vector3& world) const {
        // Projects the point as the camera does: dividing by w gives -1 to 1, which is mapped to 0
        // to 1 and then to pixels, so a point on the view axis lands at (160, 120). The point must
        // fall inside the picture, and nothing tells whether another object hides it.
        const Vector4 clip = view.ViewProjection(float(kWidth) / kHeight) * Vector4(world, 1);
        const int x = int((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
        const int y = int((clip.y / clip.w * 0.5f + 0.5f) * kHeight);
        return Pixel(x, y);
    }
    /// Which pixels of the 300 × 60 title strip centred at the top are lit: the glyphs.
    std::vector<bool> TitleMask() const {
        // Collects 300 * 60 = 18000 flags row by row, x from 10 to 309 and y from 180 to 239, so
        // two masks can be compared index by index. The threshold works on the red channel and
        // needs light text on a dark background.
        std::vector<bool> mask;
        for (int y = kHeight - 60; y < kHeight; ++y)
            for (int x = kWidth / 2 - 150; x < kWidth / 2 + 150; ++x) mask.push_back(Pixel(x, y).r > 128);
        return mask;
    }
    Rgba Pixel(int x, int y) const {
        // Rows are stored from the bottom up with four bytes to a pixel, so (5, 5) starts at byte
        // (5 * 320 + 5) * 4 = 6420. The row length is the constant kWidth, so this holds only
        // while the screen has its initial size.
        const std::uint8_t* p = &pixels.rgba[(std::size_t(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    std::string Save(const char* file) {
        const std::string path = std::string(SPOOL_TEST_OUTPUT_DIR) + "/" + file;
        std::string error;
        EXPECT_TRUE(system.CaptureFrame(path, error)) << error;
        return path;
    }
};

// Compares red, green and blue only; alpha is left out.
void ExpectNear(const Rgba& actual, const Rgba& expected, int tolerance, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}

}  // namespace

// Puts one object of each kind into a single picture and probes each at a point of its own. The
// probes lie slightly nearer the camera than the surface they sample, which hardly shifts the
// pixel.
TEST_F(HeadlessRenderTest, AFixtureSceneShowsLightTextureOffsetTransparencyShadowAndText) {
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetRotation(math::LookRotation({0.3f, -0.5f, 1.0f}));
    sun->shadowStrength = 0.8f;

    auto wall = std::make_shared<Material>("Lit", Color(0.4f, 0.4f, 0.4f));
    Object("Wall", QuadMesh(12, 8), wall, {0, 0, 3});
    auto red = std::make_shared<Material>("Lit", Color(1, 0, 0));
    MeshRenderer* cube = Object("Cube", CubeMesh(), red, {-2, 0.8f, 0});
    cube->transform()->SetRotation(math::Euler(20, 30, 0));

    // Green left half, blue right half; scrolled by half a turn the left half shows blue.
    auto stripes = std::make_shared<Texture>();
    stripes->width = 4, stripes->height = 1;
    stripes->pixels = {0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    auto picture = std::make_shared<Material>("PicturePaint");
    picture->mainTexture = stripes;
    // The picture spans x from 1 to 3. At x 1.5 u is 0.25, and the offset makes it 0.75, in the
    // blue half; at x 2.5 u becomes 1.25 and has to wrap round to 0.25, which is green.
    picture->mainTextureOffset = {0.5f, 0};
    Object("Picture", QuadMesh(2, 1.5f), picture, {2, 1, 0});

    Object("Black", QuadMesh(2, 1), std::make_shared<Material>("Unlit", Color(0, 0, 0)), {0, -1.5f, 0.5f});
    // The glass covers x from -0.5 to 0.5 and lies half a unit in front of the black quad, which
    // is twice as wide. White at half alpha over black gives 0.5 * 255, about 128, while x 0.8
    // sees the black quad alone.
    Object("Glass", QuadMesh(1, 1), std::make_shared<Material>("Unlit", Color(1, 1, 1, 0.5f)), {0, -1.5f, 0});

    AddTitleAndBadge({200, 40}, 32, {20, 20}).image->color = Color(1, 1, 0, 1);

    Render();
    Save("fixture.png");

    const Rgba lit = At({-2, 0.8f, -0.6f});
    EXPECT_GT(lit.r, 120);
    EXPECT_LT(lit.g, 30);
    ExpectNear(At({1.5f, 1, -0.01f}), {0, 0, 255}, 4, "offset picture, left quarter shows blue");
    ExpectNear(At({2.5f, 1, -0.01f}), {0, 255, 0}, 4, "offset picture, right quarter shows green");
    ExpectNear(At({0, -1.5f, -0.01f}), {128, 128, 128}, 3, "half-transparent white over black");
    ExpectNear(At({0.8f, -1.5f, 0.4f}), {0, 0, 0}, 3, "black beside the glass");
    ExpectNear(Pixel(5, 5), {255, 255, 0}, 2, "yellow badge in the lower left corner");

    // The cube's shadow falls on the wall down and to the right of the cube.
    const Vector3 shadowed = Vector3(-2, 0.8f, 0) + Vector3(0.3f, -0.5f, 1.0f) * 3.0f;
    // Following the light's direction for three units from the cube's centre reaches (-1.1, -0.7,
    // 3), a point on the wall at z 3. The other probe is on the same wall, far from that spot, so
    // the two differ only by lighting.
    const Rgba inShadow = At(shadowed);
    const Rgba inLight = At({3.5f, -2.5f, 3});
    EXPECT_LT(inShadow.r + 40, inLight.r) << "shadow " << inShadow.r << " light " << inLight.r;

    int bright = 0;
    // Counts strongly lit pixels in the 200 by 40 title rectangle. The wall behind it is a mid
    // grey, so the threshold of 200 separates the glyphs from it.
    for (int y = kHeight - 40; y < kHeight; ++y)
        for (int x = kWidth / 2 - 100; x < kWidth / 2 + 100; ++x) bright += Pixel(x, y).r > 200;
    EXPECT_GT(bright, 80) << "title text pixels";
    EXPECT_LT(Pixel(kWidth / 2 + 120, kHeight - 20).r, 150) << "only the wall beside the title";
}

// Draws the same title twice and changes nothing but its font face in between, so the difference
// between the two masks comes from the glyph shapes. The card is probed in the first frame only.
TEST_F(HeadlessRenderTest, TitlesTakeTheRoundedFaceAndRoundedCardsCutTheirCorners) {
    GameObject* ui = GameObject::Create("Canvas");
    ui->AddComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
    GameObject* card = GameObject::Create("Card", ui->transform());
    auto* cardRect = card->AddComponent<RectTransform>();
    cardRect->anchorMin = cardRect->anchorMax = cardRect->pivot = {0, 0};
    cardRect->anchoredPosition = {10, 10};
    cardRect->sizeDelta = {120, 60};
    auto* image = card->AddComponent<Image>();
    image->color = Color(1, 1, 0, 1);
    image->shape = UiShape::Rounded;
    // The card covers x from 10 to 130 and y from 10 to 70. Pixel (11, 11) lies inside that
    // rectangle but must fall outside the rounded outline, while (70, 11) is on the same row,
    // clear of both corners.
    image->cornerRadius = 0.5f;
    GameObject* label = GameObject::Create("Title", ui->transform());
    auto* rect = label->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {300, 60};
    auto* text = label->AddComponent<Text>();
    text->text = "Spool";
    text->fontSize = 48;
    text->alignment = TextAnchor::MiddleCenter;
    Render();
    const std::vector<bool> plain = TitleMask();
    ExpectNear(Pixel(70, 40), {255, 255, 0}, 2, "the card's middle");
    ExpectNear(Pixel(11, 11), {0, 0, 0}, 2, "the card's rounded corner shows the background");
    ExpectNear(Pixel(70, 11), {255, 255, 0}, 2, "the card's bottom edge between the corners");

    text->font = OverlayFontFace::Title;
    Render();
    const std::vector<bool> title = TitleMask();
    int differing = 0, inked = 0;
    // Adding a bool counts it, so one pass yields both the pixels that differ and the pixels the
    // title face lights.
    for (size_t i = 0; i < plain.size(); ++i) differing += plain[i] != title[i], inked += title[i];
    EXPECT_GT(inked, 300);  // the title face draws
    // The limit is relative to the ink, since a few pixels changed along glyph edges would not
    // prove that another face was used.
    EXPECT_GT(differing, inked / 4) << "the same glyphs as the plain face";
}

// Follows one mesh through unchanged frames, a real deformation, a change notice without any
// change, and a new triangle list. The byte counter describes the latest frame and is not a
// running total, which is why it can return to zero.
TEST_F(HeadlessRenderTest, FramesAreIdenticalAcrossRunsAndFollowDeformedVertices) {
    auto mesh = QuadMesh(2, 2);
    auto* renderer = Object("Quad", mesh, std::make_shared<Material>("Unlit", Color(1, 1, 1)), {0, 0, 0});
    Render();
    const std::vector<std::uint8_t> first = pixels.rgba;
    Render();
    EXPECT_EQ(pixels.rgba, first);
    ExpectNear(At({-2.5f, 0, 0}), {0, 0, 0}, 0, "left of the quad");
    // Deform: stretch the left edge; the renderer uploads the changed vertices.
    mesh->vertices[0].x = mesh->vertices[3].x = -3;
    // Vertices 0 and 3 are the left corners, so the quad now reaches from x -3 to 1 and covers the
    // probe at -2.5. Code that edits the vertices directly has to refresh the bounds and call
    // MarkChanged itself.
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    Render();
    ExpectNear(At({-2.5f, 0, 0}), {255, 255, 255}, 0, "stretched quad");
    EXPECT_GT(Gpu().gl()->stats().uploadedBytes, 0u);
    Render();
    EXPECT_EQ(Gpu().gl()->stats().uploadedBytes, 0u);  // unchanged meshes are not uploaded again
    mesh->MarkChanged();                               // deformed again into the same shape
    Render();
    // The mark alone does not cause an upload: the renderer has to see that the marked mesh still
    // has the same contents.
    EXPECT_EQ(Gpu().gl()->stats().uploadedBytes, 0u);
    // Corners 0, 2 and 1 are (-3, -1), (1, 1) and (1, -1). The diagonal passes x -0.8 at y 0.1, so
    // the probe at y 0.8 is above it and empty; at x 0.8 it is at y 0.9, so the probe at y -0.8 is
    // still covered.
    mesh->SetTriangles({0, 2, 1});                     // keep only the lower right triangle
    mesh->MarkChanged();
    Render();
    ExpectNear(At({-0.8f, 0.8f, 0}), {0, 0, 0}, 0, "upper left triangle removed");
    ExpectNear(At({0.8f, -0.8f, 0}), {255, 255, 255}, 0, "lower right triangle kept");
    (void)renderer;
}

TEST_F(HeadlessRenderTest, AStillFrameIsNotDrawnAgainAndTheFirstChangeIsDrawnAtOnce) {
    auto material = std::make_shared<Material>("Unlit", Color(1, 1, 1));
    Object("Quad", QuadMesh(2, 2), material, {0, 0, 0});
    Render();
    const std::vector<std::uint8_t> first = pixels.rgba;
    const long drawn = system.framesRendered();
    // The counters belong to this test's own RenderSystem and start at zero. The first Render was
    // drawn, so exactly these three count as reused.
    for (int i = 0; i < 3; ++i) Render();
    EXPECT_EQ(system.framesRendered(), drawn) << "nothing changed: the GPU did no work";
    EXPECT_EQ(system.framesReused(), 3);
    EXPECT_EQ(pixels.rgba, first) << "and the image stayed";
    // The test sends no change notice for the colour, so the system must find the new value itself
    // before it decides to reuse the last image.
    material->color = Color(0, 1, 0);
    Render();
    EXPECT_EQ(system.framesRendered(), drawn + 1);
    ExpectNear(At({0, 0, 0}), {0, 255, 0}, 0, "the changed colour, on the same frame");
}

TEST_F(HeadlessRenderTest, PerRendererInstancesDrawTheirOwnColourAndDashedMarksLeaveGaps) {
    auto shared = std::make_shared<Material>("Unlit", Color(0, 0, 1));
    MeshRenderer* left = Object("Left", QuadMesh(1, 1), shared, {-1.5f, 0, 0});
    Object("Right", QuadMesh(1, 1), shared, {1.5f, 0, 0});
    // Asking for material() gives this renderer an instance of its own, so the red stays off the
    // other quad, which goes on drawing with the shared blue one.
    left->material()->color = Color(1, 0, 0);
    auto dashed = std::make_shared<Material>("DashedLine", Color(1, 1, 1));
    dashed->SetFloat("_DashCount", 2);  // two dashes over the quad: [0, .25) on, [.25, .5) off ...
    Object("Mark", QuadMesh(2, 0.4f), dashed, {0, -1.5f, 0});
    Render();
    Save("instances.png");
    ExpectNear(At({-1.5f, 0, 0}), {255, 0, 0}, 0, "own instance");
    ExpectNear(At({1.5f, 0, 0}), {0, 0, 255}, 0, "shared material untouched");
    // The mark spans x from -1 to 1, so x -0.75 is at u 0.125, within the first dash, and x -0.25
    // is at u 0.375, within the first gap.
    ExpectNear(At({-0.75f, -1.5f, 0}), {255, 255, 255}, 0, "dash");
    ExpectNear(At({-0.25f, -1.5f, 0}), {0, 0, 0}, 0, "gap");
}

TEST_F(HeadlessRenderTest, SpritesParticlesAndDebugLinesDraw) {
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    auto sheet = Texture::Solid(100, 100, Color(0, 1, 0));
    sprite->sprite = Sprite::Create(sheet);  // 1 × 1 world units at 100 pixels per unit
    sprite->transform()->SetPosition({-2, 0, 0});
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    // Without speed or gravity the particles stay at the emitter, and a lifetime of ten seconds
    // outlasts the single frame, so the probe at the emitter's position is bound to meet them.
    burst->startSpeed = 0;
    burst->gravity = 0;
    burst->startSize = 0.6f;
    burst->lifetime = 10;
    burst->startColor = Color(1, 0, 1);
    burst->transform()->SetPosition({2, 0, 0});
    burst->Play();
    DebugLines::SetEnabled(true);
    DebugLines::AddLine({-3, -2, 0}, {3, -2, 0}, Color(1, 1, 0));
    Render();
    // The switch is static and would otherwise stay on for the tests that run after this one.
    DebugLines::SetEnabled(false);
    Save("sprites.png");
    ExpectNear(At({-2, 0, 0}), {0, 255, 0}, 0, "sprite");
    ExpectNear(At({2, 0, 0}), {255, 0, 255}, 2, "particles");
    const Rgba line = At({0, -2, 0});
    // The limit is loose because a thin line may cover only part of the probed pixel. Red and
    // green are added up since the line is yellow.
    EXPECT_GT(line.r + line.g, 200) << "debug line";
}

// The side that shows is decided by the normals and not by the winding alone. The quads face -z,
// towards the camera, and each case turns, rewinds or mirrors one of them; a mirroring scale flips
// the winding on screen and must not hide the quad.
TEST_F(HeadlessRenderTest, OneSidedSurfacesShowOnlyTheSideTheirNormalsFace) {
    auto white = std::make_shared<Material>("Unlit", Color(1, 1, 1));
    Object("Facing", QuadMesh(1, 1), white, {-2, 1, 0});
    Object("Turned", QuadMesh(1, 1), white, {0, 1, 0})->transform()->SetRotation(math::Euler(0, 180, 0));
    auto reversed = QuadMesh(1, 1);
    reversed->SetTriangles({0, 1, 2, 0, 2, 3});  // wound the other way round, normals unchanged
    Object("Reversed", reversed, white, {2, 1, 0});
    Object("Mirrored", QuadMesh(1, 1), white, {-2, -1, 0})->transform()->SetLocalScale({-1, 1, 1});
    auto mixed = QuadMesh(1, 1);
    // The two triangles disagree about which side is the front, so neither side can be dropped
    // without leaving a hole. The object is turned round to show that its back is drawn too.
    mixed->SetTriangles({0, 2, 1, 0, 2, 3});  // one triangle each way: drawn from both sides
    Object("Mixed", mixed, white, {0, -1, 0})->transform()->SetRotation(math::Euler(0, 180, 0));
    Render();
    ExpectNear(At({-2, 1, 0}), {255, 255, 255}, 0, "facing the camera");
    ExpectNear(At({0, 1, 0}), {0, 0, 0}, 0, "turned away: its back is not drawn");
    ExpectNear(At({2, 1, 0}), {255, 255, 255}, 0, "reversed winding still faces its normals' way");
    ExpectNear(At({-2, -1, 0}), {255, 255, 255}, 0, "mirrored by a negative scale");
    ExpectNear(At({0.2f, -1.2f, 0}), {255, 255, 255}, 0, "mixed winding, seen from behind");
}

// Checks antialiased edges first, then that drawing only part of the picture leaves the rest as it
// was, and finally that an object which moves away is erased from its old place.
TEST_F(HeadlessRenderTest, EdgesStaySmoothAndDrawsElsewhereOrEarlierLeaveNoTrace) {
    auto white = std::make_shared<Material>("Unlit", Color(1, 1, 1));
    MeshRenderer* tilted = Object("Tilted", QuadMesh(2, 2), white, {-2, 0, 0});
    tilted->transform()->SetRotation(math::Euler(0, 0, 30));
    GameObject* ui = GameObject::Create("Canvas");
    ui->AddComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
    GameObject* badge = GameObject::Create("Badge", ui->transform());
    auto* badgeRect = badge->AddComponent<RectTransform>();
    badgeRect->anchorMin = badgeRect->anchorMax = badgeRect->pivot = {1, 1};
    badgeRect->sizeDelta = {20, 20};
    badge->AddComponent<Image>()->color = Color(1, 1, 0, 1);
    Render();
    const std::vector<std::uint8_t> alone = pixels.rgba;
    int partlyCovered = 0;
    // Scans the left half of the middle row across the tilted white quad. Fully covered pixels are
    // 255 and empty ones 0, so a value between 10 and 245 can only come from a blended edge.
    for (int x = 0; x < kWidth / 2; ++x) partlyCovered += Pixel(x, kHeight / 2).r > 10 && Pixel(x, kHeight / 2).r < 245;
    EXPECT_GT(partlyCovered, 0) << "the tilted edges are blended with the background";
    ExpectNear(Pixel(kWidth - 5, kHeight - 5), {255, 255, 0}, 0, "overlay over the background");

    // A second object far to the right is drawn on its own; the first one's pixels stay the same.
    Object("Far", QuadMesh(0.5f, 0.5f), white, {3.5f, -2, 0});
    Render();
    ExpectNear(At({3.5f, -2, 0}), {255, 255, 255}, 0, "the far object");
    // Compares the red channel of the left half, where only the tilted quad lies. The assertion is
    // fatal so that a wrong image reports its first bad pixel instead of thousands.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x)
            ASSERT_EQ(pixels.rgba[(std::size_t(y) * kWidth + x) * 4], alone[(std::size_t(y) * kWidth + x) * 4])
                << "pixel " << x << ", " << y;

    // Moved away, the first object leaves only background behind.
    tilted->transform()->SetPosition({1, 1.5f, 0});
    Render();
    ExpectNear(At({-2, 0, 0}), {0, 0, 0}, 0, "where the object was");
    ExpectNear(At({1, 1.5f, 0}), {255, 255, 255}, 0, "where it is now");
}

// The first frames put the renderer into its resting state, so each later change has to be noticed
// from there. Both probes lie on the same flat wall and swap roles as the cube moves.
TEST_F(HeadlessRenderTest, ShadowsFollowACasterThatMovesOrChangesShapeAfterStillFrames) {
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetRotation(math::LookRotation({0.3f, -0.5f, 1.0f}));
    sun->shadowStrength = 0.8f;
    Object("Wall", QuadMesh(12, 8), std::make_shared<Material>("Lit", Color(0.4f, 0.4f, 0.4f)), {0, 0, 3});
    auto cubeMesh = CubeMesh();
    MeshRenderer* cube = Object("Cube", cubeMesh, std::make_shared<Material>("Lit", Color(1, 0, 0)), {-2, 0.8f, 0});
    const Vector3 ray = Vector3(0.3f, -0.5f, 1.0f) * 3.0f;
    // Adding the ray gives (-1.1, -0.7, 3) and (1.9, -0.7, 3), the places on the wall where the
    // shadow falls with the cube at x -2 and at x 1. Both are known in advance, so the second
    // serves as the lit reference first.
    const Vector3 first = Vector3(-2, 0.8f, 0) + ray, second = Vector3(1, 0.8f, 0) + ray;
    for (int frame = 0; frame < 3; ++frame) Render();
    const int shadowed = At(first).r, lit = At(second).r;
    EXPECT_LT(shadowed + 40, lit);

    cube->transform()->SetPosition({1, 0.8f, 0});
    Render();
    // Exact equality is meant here: a remainder of the old shadow, however faint, would make the
    // wall darker than it was before the cube came near.
    EXPECT_EQ(At(first).r, lit) << "the old shadow is gone";
    EXPECT_EQ(At(second).r, shadowed) << "the shadow moved with the cube";

    // The transform stays where it is and only the mesh changes, so this catches a renderer that
    // watches positions alone. The shadow rises from y -0.7 to 1.3 and clears the probe.
    for (Vector3& v : cubeMesh->vertices) v.y += 2;  // its deformation lifts the cube's shape
    cubeMesh->RecalculateBounds();
    cubeMesh->MarkChanged();
    Render();
    EXPECT_EQ(At(second).r, lit) << "a lifted shape's shadow moved away";
}

// Allows the shadow map to lag behind steady movement, but sets limits: the first step shows at
// once, the lag is never more than one step, and the shadow is exact again once the caster rests.
TEST_F(HeadlessRenderTest, ShadowsTrailACasterMovingFrameAfterFrameByAtMostOneFrameAndCatchUpAtRest) {
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetRotation(math::LookRotation({0.3f, -0.5f, 1.0f}));
    sun->shadowStrength = 0.8f;
    Object("Wall", QuadMesh(12, 8), std::make_shared<Material>("Lit", Color(0.4f, 0.4f, 0.4f)), {0, 0, 3});
    MeshRenderer* cube = Object("Cube", CubeMesh(), std::make_shared<Material>("Lit", Color(1, 0, 0)), {-3, 0.8f, 0});
    const Vector3 ray = Vector3(0.3f, -0.5f, 1.0f) * 3.0f;
    const auto shadowOf = [&](float x) { return Vector3(x, 0.8f, 0) + ray; };
    for (int frame = 0; frame < 3; ++frame) Render();
    const int lit = At(shadowOf(1.5f)).r;
    // A spot counts as shadowed when it is more than 40 levels darker than the lit wall. The
    // reference is taken at x 1.5 before the cube has been there.
    const auto shadowed = [&](float x) { return At(shadowOf(x)).r + 40 < lit; };
    ASSERT_TRUE(shadowed(-3));

    // One step every frame, each far enough that the shadows of two steps do not meet.
    const float steps[] = {-1.5f, 0, 1.5f, 3};
    bool trailed = false;
    float previous = -3;
    for (float x : steps) {
        cube->transform()->SetPosition({x, 0.8f, 0});
        Render();
        // Comparing the two flags as unequal demands exactly one shadow: it fails when both places
        // are dark and also when neither is.
        EXPECT_NE(shadowed(x), shadowed(previous)) << "one shadow, at the cube or a step behind it, x " << x;
        if (x == steps[0]) {
            EXPECT_TRUE(shadowed(x)) << "a movement's first step shows at once";
        }
        trailed = trailed || shadowed(previous);
        previous = x;
    }
    EXPECT_TRUE(trailed) << "a movement that goes on draws the depths at a lower rate";

    // The position is the one from the last step, so this frame changes only if the depths still
    // had to catch up. The frame after it must then be identical.
    Render();  // the cube is at rest
    EXPECT_TRUE(shadowed(3));
    EXPECT_FALSE(shadowed(1.5f));
    const std::vector<std::uint8_t> atRest = pixels.rgba;
    Render();
    EXPECT_EQ(pixels.rgba, atRest);
}

// Uses a plain TEST, so it also runs on machines where the fixture tests are skipped. Passing
// false asks for the renderer without a GPU; frames still count as rendered there, but a capture
// must fail with an error that names the path.
TEST(HeadlessFallbackTest, WithoutTheGpuTheNullPathRunsFramesAndCaptureFailsCleanly) {
    auto renderer = HeadlessRenderer::Create(Options(), false);
    EXPECT_FALSE(renderer->hasGpu());
    EXPECT_STREQ(renderer->name(), "null");
    Runtime rt;
    RenderSystem system(renderer.get());
    rt.AddSystem(&system);
    rt.Step(1.0f / 60);
    rt.RemoveSystem(&system);
    EXPECT_EQ(system.framesRendered(), 1);
    std::string error;
    EXPECT_FALSE(system.CaptureFrame("/tmp/shot.png", error));
    EXPECT_NE(error.find("/tmp/shot.png"), std::string::npos);
}

namespace {

float Brightness(const Rgba& c) {
    return (c.r + c.g + c.b) / 3.0f;
}

/// The steepest change of brightness between samples a tenth of a unit apart: a sharp shadow
/// edge changes fast, a soft one slowly.
float SteepestStep(const std::vector<float>& row) {
    float steepest = 0;
    // The rows are sampled every 0.02 units, so five samples back is a tenth of a unit. A row of
    // five samples or fewer gives 0.
    for (std::size_t i = 5; i < row.size(); ++i) steepest = std::max(steepest, std::abs(row[i] - row[i - 5]));
    return steepest;
}

}  // namespace

TEST_F(HeadlessRenderTest, TheBoardLiesUnderEverythingAndItsShadowsWidenWithTheCastersHeight) {
    view = RenderView::LookingAt({0, 0, -14}, {0, 0, 1}, 40);
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    // The light moves as far along x as along z, so a shadow is displaced by the caster's height
    // above the board: the low card's centre falls at x -3.7 and the high card's at 2.5.
    sun->transform()->SetRotation(math::LookRotation({1.0f, 0.0f, 1.0f}));
    sun->shadowStrength = 1.0f;
    auto paper = std::make_shared<Material>("Board", Color(0.9f, 0.85f, 0.75f));
    Object("Board", QuadMesh(30, 30), paper, {0, 0, 0})->receiveShadows = true;
    // Behind the board's plane, as a strip in flight may be: still drawn.
    Object("Behind", QuadMesh(1, 1), std::make_shared<Material>("Unlit", Color(0, 0, 1)), {0, 2.5f, 1.5f});
    auto card = std::make_shared<Material>("Lit", Color(0.2f, 0.6f, 0.2f));
    // Closed boxes, as strips are: a one-sided card may face away from the light's view.
    for (auto [name, x, height] : {std::tuple{"Low", -4.0f, 0.3f}, std::tuple{"High", 0.0f, 2.5f}}) {
        MeshRenderer* box = Object(name, CubeMesh(), card, {x, 0, -height});
        box->transform()->SetLocalScale({1, 2, 0.1f});
    }
    Render();

    ExpectNear(At({0, 2.5f, 1.5f}), {0, 0, 255}, 8, "a mesh behind the board's plane shows");
    // The board's own colour times 255 gives 230, 217 and 191, so an unshadowed board is expected
    // to show its material colour almost unaltered.
    ExpectNear(At({-4, 4, 0}), {230, 217, 191}, 10, "the board away from every shadow keeps its colour");
    // Light travelling along +x: each shadow lies beside its caster, offset by the height.
    const float free = Brightness(At({-4, 4, 0}));
    // The low card ends at x -3.5 and its shadow reaches to about -3.15, so x -3.4 is on the board
    // just beside the card.
    EXPECT_LT(Brightness(At({-3.4f, 0, 0})), free - 30) << "the low card's shadow";
    const auto scan = [&](float from, float to) {
        std::vector<float> row;
        // Yields about 50 samples for the low shadow and 150 for the high one, whose softer edge
        // needs a wider stretch.
        for (float x = from; x <= to; x += 0.02f) row.push_back(Brightness(At({x, 0, 0})));
        return row;
    };
    // Across the far edge of each shadow, where nothing in front hides it: the high card's
    // shadow is fainter and its edge softer.
    const std::vector<float> low = scan(-3.6f, -2.6f), high = scan(1.5f, 4.5f);
    EXPECT_LT(*std::min_element(low.begin(), low.end()), *std::min_element(high.begin(), high.end()) - 10);
    EXPECT_GT(SteepestStep(low), 2 * SteepestStep(high)) << SteepestStep(low) << " " << SteepestStep(high);
}

namespace {

/// Pixels whose colour differs by more than `tolerance` in a channel.
int DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance) {
    // Images of different sizes cannot be matched pixel by pixel, so the larger one counts as
    // wholly different: its bytes divided by four.
    if (a.size() != b.size()) return int(std::max(a.size(), b.size()) / 4);
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                // Leaving the channel loop counts a pixel once, however many of its channels
                // differ.
                ++differing;
                break;
            }
    return differing;
}

}  // namespace

// The world image, the board image and the depth map are kept between frames and drawn again
// only where something changed; after every kind of change the frame must equal one drawn from
// nothing.
TEST_F(HeadlessRenderTest, TheKeptImagesAndShadowsEqualAFreshDrawingAfterEveryKindOfChange) {
    view = RenderView::LookingAt({0, -3, -14}, {0, 0.2f, 1}, 40);
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetRotation(math::LookRotation({0.6f, -0.3f, 1.0f}));
    sun->shadowStrength = 1.0f;
    auto paper = std::make_shared<Material>("Board", Color(0.9f, 0.85f, 0.75f));
    paper->SetFloat("_Vignette", 0.3f);
    Object("Board", QuadMesh(30, 30), paper, {0, 0, 0});
    auto card = std::make_shared<Material>("Lit", Color(0.2f, 0.6f, 0.2f));
    std::vector<MeshRenderer*> boxes;
    for (float x : {-4.0f, 0.0f, 4.0f}) {
        boxes.push_back(Object("Box", CubeMesh(), card, {x, 0, -0.3f}));
        boxes.back()->transform()->SetLocalScale({1, 2, 0.1f});
    }
    auto sheet = std::make_shared<Material>("Lit", Color(0.8f, 0.3f, 0.3f));
    auto sheetMesh = QuadMesh(2, 1);
    Object("Sheet", sheetMesh, sheet, {0, 3, -0.05f});
    MeshRenderer* hover = Object("Hover", CubeMesh(), card, {0.6f, 3, -0.9f});
    hover->transform()->SetLocalScale({0.6f, 0.6f, 0.1f});
    auto glass = std::make_shared<Material>("Unlit", Color(0.2f, 0.3f, 0.9f, 0.5f));
    glass->renderQueue = 3000;
    MeshRenderer* pane = Object("Pane", QuadMesh(1.5f, 1.5f), glass, {4, 3, -0.6f});
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(Texture::Solid(50, 50, Color(1, 1, 0)));
    sprite->transform()->SetPosition({-4, 3, -0.2f});
    GameObject* ui = GameObject::Create("Canvas");
    ui->AddComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
    auto* badge = GameObject::Create("Card", ui->transform())->AddComponent<RectTransform>();
    badge->anchorMin = badge->anchorMax = badge->pivot = {0, 0};
    badge->anchoredPosition = {10, 10};
    badge->sizeDelta = {60, 30};
    badge->gameObject()->AddComponent<Image>()->color = Color(1, 1, 1, 0.8f);
    auto* label = GameObject::Create("Moves", ui->transform())->AddComponent<RectTransform>();
    label->anchorMin = label->anchorMax = label->pivot = {1, 1};
    label->sizeDelta = {120, 40};
    auto* moves = label->gameObject()->AddComponent<Text>();
    moves->text = "4 moves";
    moves->fontSize = 28;
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    burst->startSpeed = 1;
    burst->gravity = 0;
    burst->startSize = 0.3f;
    burst->lifetime = 0.02f;  // gone by the third frame
    burst->transform()->SetPosition({-2, -3, -0.5f});
    // The changes are applied in this order to one scene and are not undone, so each starts from
    // what the earlier ones left behind. Moving an entry changes the scene that the entries after
    // it are tested in.
    const struct {
        const char* change;
        std::function<void()> apply;
        bool local;  // drawn again where it and its shadow lie, not over the whole screen
    } changes[] = {
        {"a caster slides along the board", [&] { boxes[0]->transform()->SetPosition({-3.5f, 0.5f, -0.3f}); }, true},
        {"a strip that casts nothing takes another colour", [&] { sheet->color = Color(0.3f, 0.3f, 0.8f); }, true},
        {"a strip's vertices are bent off the board",
         [&] {
             // Vertices 1 and 2 are the right edge of the sheet. Pulling them 1.2 towards the
             // camera turns a flat strip into a sloping one.
             sheetMesh->vertices[1].z = sheetMesh->vertices[2].z = -1.2f;
             sheetMesh->RecalculateBounds();
             sheetMesh->MarkChanged();
         },
         true},
        {"a caster over a strip moves, and its shadow on the strip",
         [&] { hover->transform()->SetPosition({-0.2f, 3.1f, -0.9f}); }, true},
        {"a sprite moves", [&] { sprite->transform()->SetPosition({-3, 2.5f, -0.2f}); }, true},
        {"a see-through pane over a strip moves", [&] { pane->transform()->SetPosition({1, 3, -0.6f}); }, true},
        {"a burst of particles flies and dies away", [&] { burst->Play(); }, true},
        {"a text of the overlay changes", [&] { moves->text = "13 moves"; }, true},
        {"a card of the overlay moves over the board", [&] { badge->anchoredPosition = {140, 90}; }, true},
        {"a caster rises far (the depth map is aimed anew)",
         [&] { boxes[1]->transform()->SetPosition({0, 0, -3.0f}); }, true},
        {"a caster changes shape", [&] { boxes[2]->transform()->SetLocalScale({1, 3, 0.1f}); }, true},
        {"a caster is removed", [&] { boxes[2]->gameObject()->SetActive(false); }, false},
        {"the camera moves", [&] { view = RenderView::LookingAt({0.5f, -3, -13}, {0, 0.2f, 1}, 40); }, false},
        {"the camera glides for a while and stops (sharp again at once)",
         [&] {
             for (int frame = 1; frame <= 4; ++frame) {
                 view = RenderView::LookingAt({0.5f + 0.05f * float(frame), -3, -13}, {0, 0.2f, 1}, 40);
                 Render();
                 // A single camera move does not count as a glide: the first frame reports false,
                 // and from the second consecutive move on it is true. The view then stays put, so
                 // the Render after apply is the frame on which the glide has ended.
                 EXPECT_EQ(Gpu().gl()->stats().gliding, frame > 1) << "frame " << frame << " of the glide";
             }
         },
         false},
        {"the board takes another look (the challenge board)", [&] { paper->color = Color(0.55f, 0.7f, 0.85f); },
         false},
        {"the screen changes size", [&] { system.SetScreenSize(kWidth + 40, kHeight); }, false},
    };
    // Lets the scene come to rest, so that the first entry is measured against kept images and not
    // against a first drawing.
    for (int frame = 0; frame < 3; ++frame) Render();
    for (const auto& step : changes) {
        step.apply();
        Render();
        if (step.local) {
            // Read straight after the frame that shows the change, because the settling frames
            // below replace the counters. The limit is the full 320 * 240 screen.
            EXPECT_LT(Gpu().gl()->stats().worldPixelsDrawn, kWidth * kHeight) << step.change;
        }
        // The depth map may trail a moving caster by a frame: a few more frames settle it.
        for (int frame = 0; frame < 2; ++frame) Render();
        const std::vector<std::uint8_t> kept = pixels.rgba;
        // Dropping the caches makes the next Render draw the same scene from nothing. Without it
        // the settled scene would be reused and compared with itself.
        Gpu().ForgetCaches();
        Render();
        // No pixel may differ by more than 2 levels in a channel, which forgives rounding but not
        // a leftover edge or shadow. Both images come from the same step, so the last entry's
        // wider screen compares as well.
        EXPECT_EQ(DifferingPixels(kept, pixels.rgba, 2), 0) << step.change;
    }
}

// A texture first seen in a frame is uploaded while the overlay draws. The texts and quads
// queued before it must still be drawn with their own texture, not with the one just uploaded:
// a title on the first frame after boot showed as solid blocks that way.
TEST_F(HeadlessRenderTest, ATextureUploadedMidOverlayLeavesTheTextQueuedBeforeItIntact) {
    const TitleAndBadge ui = AddTitleAndBadge({300, 60}, 48, {40, 40});
    Text* text = ui.text;
    text->font = OverlayFontFace::Title;
    ui.badge->anchoredPosition = {10, 10};
    // A texture no frame has drawn yet, so this frame uploads it right after the title.
    ui.image->sprite = Sprite::Create(Texture::Solid(4, 4, Color(1, 1, 1, 1)));
    // The first frame has to be the one under test, because the badge's texture counts as new only
    // once.
    Render();
    const std::vector<bool> first = TitleMask();
    ExpectNear(Pixel(30, 30), {255, 255, 255}, 2, "the badge draws its texture");
    // The same title again once the badge's texture is resident.
    text->text = "Spoo";
    // The detour through another word makes the title change twice. Without it the frame would be
    // a still one, reused as it was, and the two masks would match whatever the first had shown.
    Render();
    text->text = "Spool";
    Render();
    const std::vector<bool> settled = TitleMask();
    int inked = 0, differing = 0;
    for (size_t i = 0; i < first.size(); ++i) inked += settled[i], differing += first[i] != settled[i];
    EXPECT_GT(inked, 300);
    // Up to a fiftieth of the lit pixels may differ. Solid blocks in place of letters would light
    // far more of the strip than that.
    EXPECT_LT(differing, inked / 50) << "the first frame's title is not the glyphs of the later one";
}
