// The shipped tape drawn by the GPU at 1080 × 1920: a part with nothing above it, lying flat or
// lifted, is evenly lit (no shadow acne), and a flap lifted mid-unfold shades smoothly round its
// bend (no facet bands).
// The crops measured are written as PNGs into the test's output folder, to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/CameraScale.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TouchController.h"
#include "app/content/PartMeshes.h"
#include "app/host/GameHost.h"
#include "app/solve/LevelCatalogue.h"
#include "app/solve/LevelSession.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderSystem.h"

using namespace spool;

namespace {

namespace fs = std::filesystem;

/// Where the crops go: a folder of its own in the test's build folder.
fs::path OutputDir() {
    const fs::path dir = fs::path(SPOOL_TEST_OUTPUT_DIR) / "tape-shading";
    fs::create_directories(dir);
    return dir;
}

/// A point drawn on the screen: pixel column and row (rows from the bottom) and its depth.
struct ScreenSample {
    float x = 0, y = 0, depth = 0;
};

/// The drawn (deformed) mesh of a part and the undeformed one it came from, with the part's
/// transform: source positions say where a point lies on the tape, drawn ones where it shows.
struct PartView {
    std::shared_ptr<Mesh> source, drawn;
    Transform* transform = nullptr;
    float length = 0;

    static PartView Of(GameObject& part) {
        PartView view;
        auto* deformable = part.GetComponent<Deformable>();
        if (!deformable) return view;
        view.source = deformable->GetOriginalMesh();
        view.drawn = deformable->GetMesh();
        view.transform = part.transform();
        if (view.source) view.length = view.source->bounds.max().x - view.source->bounds.min().x;
        return view;
    }
    bool ok() const { return source && drawn && source->vertexCount() == drawn->vertexCount(); }

    /// Where `at` (a point on the tape, z ignored) shows on the side facing the camera, found
    /// in the face triangle holding it; false when no face triangle does.
    bool Show(Vector2 at, ScreenSample& out) const {
        bool found = false;
        for (int side = 0; side < 2; ++side) {
            const std::vector<int>& triangles = source->subMeshes[static_cast<size_t>(side)];
            for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
                Vector3 weights;
                if (!Barycentric(at, triangles[t], triangles[t + 1], triangles[t + 2], weights)) continue;
                const Vector3 local = weights.x * drawn->vertices[static_cast<size_t>(triangles[t])] +
                                      weights.y * drawn->vertices[static_cast<size_t>(triangles[t + 1])] +
                                      weights.z * drawn->vertices[static_cast<size_t>(triangles[t + 2])];
                const Vector3 screen = Camera::main()->WorldToScreenPoint(transform->TransformPoint(local));
                if (!found || screen.z < out.depth) out = {screen.x, screen.y, screen.z};
                found = true;
                break;
            }
        }
        return found;
    }

private:
    bool Barycentric(Vector2 p, int ia, int ib, int ic, Vector3& w) const {
        const auto at = [&](int i) {
            const Vector3& v = source->vertices[static_cast<size_t>(i)];
            return Vector2(v.x, v.y);
        };
        const Vector2 a = at(ia), b = at(ib), c = at(ic);
        const float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (std::abs(det) < 1e-12f) return false;
        w.x = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / det;
        w.y = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / det;
        w.z = 1 - w.x - w.y;
        constexpr float kSlack = -1e-5f;
        return w.x >= kSlack && w.y >= kSlack && w.z >= kSlack;
    }
};

/// The shipped game at 1080 × 1920 on the GPU, one level built and settled, hints off.
struct TapeShadingTest : ::testing::Test {
    std::unique_ptr<GameHost> game;
    FramePixels pixels;

    void Boot(const std::string& level) {
        Log::SetConsoleMode(ConsoleMode::Quiet);
        HostOptions options;
        options.contentDir = fs::path(SPOOL_SOURCE_DIR) / "content";
        options.gpu = true;
        const LevelCatalogue catalogue = LevelCatalogue::Read(options);
        const LevelPick* pick = catalogue.Find(level);
        ASSERT_NE(pick, nullptr) << "no shipped level is called " << level;
        game = std::make_unique<GameHost>(options);
        LevelSession::SeedStore(game->store(), *pick);
        ASSERT_EQ(game->Boot(), "");
        if (!game->gpu()) GTEST_SKIP() << "no GPU context or software rasteriser here";
        NullRenderBackend nothing;  // the frames of the level's arrival need not be drawn
        game->SetRenderBackend(&nothing);
        // Until the level has slid in, then past the re-frames that follow (two frames and
        // 0.15 s after it) until the camera stands still.
        const auto started = [] { return LevelsController::instance && LevelsController::instance->IsGameStarted; };
        for (int i = 0; i < 600 && !started(); ++i) game->Step();
        ASSERT_TRUE(started());
        ASSERT_TRUE(CameraScale::instance);
        for (int i = 0; i < 15; ++i) game->Step();
        for (int i = 0; i < 600 && CameraScale::instance->Easing(); ++i) game->Step();
        game->SetRenderBackend(nullptr);
        ASSERT_FALSE(CameraScale::instance->Easing()) << "the camera never came to rest";
        TouchController::instance->hideHints = true;
    }
    void TearDown() override {
        if (game) game->SetRenderBackend(nullptr);
    }
    /// A frame drawn in full and read back.
    void Draw() {
        game->render().RedrawNextFrame();
        game->Step();
        game->gpu()->gl()->Finish();
        ASSERT_TRUE(game->gpu()->ReadPixels(pixels));
        ASSERT_EQ(pixels.width, 1080);
        ASSERT_EQ(pixels.height, 1920);
    }
    /// Brightness (luma, 0-255) of the pixel under a screen point.
    float Luma(const ScreenSample& s) const {
        const int x = std::clamp(static_cast<int>(s.x), 0, pixels.width - 1);
        const int y = std::clamp(static_cast<int>(s.y), 0, pixels.height - 1);
        const std::uint8_t* p = &pixels.rgba[(static_cast<size_t>(y) * static_cast<size_t>(pixels.width) + x) * 4];
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
    /// Writes the screen rectangle round `samples` (with a margin) as a PNG, the samples marked
    /// in magenta every `markEvery` sample (0: unmarked).
    void SaveCrop(const std::string& name, const std::vector<ScreenSample>& samples, int markEvery = 0) const {
        if (samples.empty()) return;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const ScreenSample& s : samples) {
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
        const int margin = 80;
        const int left = std::max(0, static_cast<int>(x0) - margin), bottom = std::max(0, static_cast<int>(y0) - margin);
        const int right = std::min(pixels.width - 1, static_cast<int>(x1) + margin);
        const int top = std::min(pixels.height - 1, static_cast<int>(y1) + margin);
        FramePixels crop;
        crop.width = right - left + 1;
        crop.height = top - bottom + 1;
        for (int y = bottom; y <= top; ++y) {
            const auto row = pixels.rgba.begin() + (static_cast<long>(y) * pixels.width + left) * 4;
            crop.rgba.insert(crop.rgba.end(), row, row + crop.width * 4);
        }
        for (size_t i = 0; markEvery > 0 && i < samples.size(); i += static_cast<size_t>(markEvery)) {
            const int x = static_cast<int>(samples[i].x) - left, y = static_cast<int>(samples[i].y) - bottom;
            std::uint8_t* p = &crop.rgba[(static_cast<size_t>(y) * static_cast<size_t>(crop.width) + x) * 4];
            p[0] = 255, p[1] = 0, p[2] = 255;
        }
        std::string error;
        EXPECT_TRUE(PngWriter::Write((OutputDir() / (name + ".png")).string(), crop, error)) << error;
    }
    /// The part of the level's first strip whose object is called `name`.
    static GameObject* PartNamed(const std::string& name) {
        for (const Ref<Line>& line : LevelsController::instance->lines)
            if (line)
                for (Deformable* d : line->gameObject()->GetComponentsInChildren<Deformable>())
                    if (d->gameObject()->name == name) return d->gameObject();
        return nullptr;
    }
    /// The bend that folds the part called `part` (the first of its deformers that bends).
    static BendDeformer* BendOf(const std::string& part) {
        GameObject* object = PartNamed(part);
        if (auto* deformable = object ? object->GetComponent<Deformable>() : nullptr)
            for (const DeformerElement& element : deformable->deformerElements)
                if (auto* bend = dynamic_cast<BendDeformer*>(element.component.get())) return bend;
        return nullptr;
    }
};

/// Spread of brightness between the 1st and 99th percentile (single stray pixels aside, acne
/// covers far more than one in a hundred), and the full range.
struct Spread {
    float robust = 0, full = 0;
};
Spread SpreadOf(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))]; };
    return {at(0.99) - at(0.01), values.back() - values.front()};
}

}  // namespace

// Shadow acne (a surface shadowing itself) shows as speckles or stripes of darker pixels over a
// part that nothing covers; the tape's face has no grain of its own, so inside its outline, away
// from the darker edge line and the rounded ends, such a part is all but one brightness.
TEST_F(TapeShadingTest, ATapePartWithNothingAboveItIsEvenlyLit) {
    Boot("Level04");  // one strip: a root part of three and a flap of two left of it
    if (IsSkipped() || HasFatalFailure()) return;
    BendDeformer* bend = BendOf("PartL0");
    ASSERT_NE(bend, nullptr);
    const float folded = bend->Angle();  // the flap's angle as the level lays it out
    const struct {
        const char* part;
        float bend;  // the flap's hinge's angle, degrees
        const char* name;
    } cases[] = {
        {"Root", 0, "root-flat"},        // the flap unfolded: folded, it hides most of the root
        {"PartL0", 0, "flap-flat"},      // beside the root part
        {"PartL0", folded, "flap-folded"},  // over the root part, its back up
        // Lifted, the flap is in the light's depth map as well as lit by it: it must not shadow
        // itself.
        {"PartL0", 30, "flap-lifted-30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bend->SetAngle(c.bend);
        game->Step();
        Draw();
        const PartView view = PartView::Of(*PartNamed(c.part));
        ASSERT_TRUE(view.ok());
        // Inside: a fifth of a unit off the long edges (the edge line), past the rounded end
        // at one end and the hinge's bend and fold mark at the other.
        std::vector<ScreenSample> inside;
        std::vector<float> luma;
        for (float x = 0.4f; x <= view.length - 0.4f; x += 0.01f)
            for (float y = -0.3f; y <= 0.3f; y += 0.01f) {
                ScreenSample s;
                if (!view.Show({x + view.source->bounds.min().x, y}, s)) continue;
                inside.push_back(s);
                luma.push_back(Luma(s));
            }
        ASSERT_GT(inside.size(), 1000u) << "the part shows on the screen";
        SaveCrop(std::string("even-") + c.name, inside);
        const Spread spread = SpreadOf(luma);
        std::printf("[ acne ] %s: brightness spread %.1f (1st-99th percentile), %.1f in all over %zu samples\n",
                    c.name, spread.robust, spread.full, luma.size());
        EXPECT_LE(spread.robust, 4.0f) << "brightness levels across the part";
        EXPECT_LE(spread.full, 8.0f) << "brightness levels across the part, every sample";
    }
}

namespace {

/// Points every `pixels` pixels along the screen path through `path` (in order), each found
/// between the two path points it lies between.
std::vector<ScreenSample> EvenlyAlong(const std::vector<ScreenSample>& path, float pixels) {
    std::vector<ScreenSample> even;
    if (path.empty()) return even;
    even.push_back(path.front());
    float carried = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        const ScreenSample a = path[i - 1], b = path[i];
        const float span = std::hypot(b.x - a.x, b.y - a.y);
        if (span <= 0) continue;
        for (float at = pixels - carried; at <= span; at += pixels) {
            const float t = at / span;
            even.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.depth + (b.depth - a.depth) * t});
        }
        carried = std::fmod(carried + span, pixels);
    }
    return even;
}

/// How far a profile is from smooth: its steepest step between neighbouring samples against
/// its whole range. A round bend turns the brightness over many samples, a little at each; a
/// faceted one holds it across each facet and turns it all at once at the facet's edge, so one
/// step makes up most of the range (a bend folded over a single column: all of it).
struct Steepness {
    float step = 0, range = 0;
    float share() const { return step / std::max(range, 1.0f); }
};
Steepness SteepnessOf(const std::vector<float>& profile) {
    Steepness s;
    for (size_t i = 1; i < profile.size(); ++i) s.step = std::max(s.step, std::abs(profile[i] - profile[i - 1]));
    if (!profile.empty()) {
        const auto [lo, hi] = std::minmax_element(profile.begin(), profile.end());
        s.range = *hi - *lo;
    }
    return s;
}

}  // namespace

// A flap lifted mid-unfold: along the strip's centre line, from the flat part across the bend
// and up the flap, the brightness changes smoothly. The strip lies across the screen and the
// camera looks nearly along a flap of it standing up, so the bend is seen face on up to 60°;
// beyond that it turns edge-on to this camera and leaves too few pixels to measure.
TEST_F(TapeShadingTest, AFlapLiftedMidUnfoldShadesSmoothlyAcrossItsBend) {
    Boot("Level04");  // one strip: a root part of three and a flap of two left of it
    if (IsSkipped() || HasFatalFailure()) return;
    BendDeformer* bend = BendOf("PartL0");
    ASSERT_NE(bend, nullptr);
    for (float angle : {30.0f, 45.0f, 60.0f}) {
        SCOPED_TRACE(::testing::Message() << "the flap's hinge bent to " << angle << "°");
        bend->SetAngle(angle);
        game->Step();
        Draw();
        const PartView root = PartView::Of(*PartNamed("Root")), flap = PartView::Of(*PartNamed("PartL0"));
        ASSERT_TRUE(root.ok() && flap.ok());
        // The centre line: the root's first half unit towards the hinge, then the flap from its
        // hinge (its far end, where it joins the root) across the bend and some way up.
        std::vector<ScreenSample> path;
        const auto follow = [&path](const PartView& part, float from, float to) {
            const float step = from < to ? 0.002f : -0.002f;
            for (float x = from; (to - x) * step >= 0; x += step) {
                ScreenSample s;
                if (part.Show({part.source->bounds.min().x + x, 0}, s)) path.push_back(s);
            }
        };
        follow(root, 0.5f, 0.01f);
        follow(flap, flap.length, flap.length - 0.4f);
        const std::vector<ScreenSample> line = EvenlyAlong(path, 2.0f);
        ASSERT_GT(line.size(), 50u) << "the centre line shows on the screen";
        std::vector<float> profile;
        for (const ScreenSample& s : line) profile.push_back(Luma(s));
        const std::string name = "bend-" + std::to_string(static_cast<int>(angle));
        SaveCrop(name, line, 4);
        if (FILE* f = std::fopen((OutputDir() / (name + ".csv")).c_str(), "w")) {
            for (size_t i = 0; i < line.size(); ++i)
                std::fprintf(f, "%zu,%.1f,%.1f,%.1f\n", i, line[i].x, line[i].y, profile[i]);
            std::fclose(f);
        }
        const Steepness steep = SteepnessOf(profile);
        std::printf("[ bands ] flap at %.0f°: steepest step %.1f of a range of %.1f brightness levels (%.2f)\n", angle,
                    steep.step, steep.range, steep.share());
        EXPECT_GT(steep.range, 5.0f) << "the bend catches the light otherwise than the flat tape";
        EXPECT_LE(steep.share(), 0.45f) << "one step along the bend makes most of its change, see "
                                        << (OutputDir() / (name + ".csv")).string();
    }
}
