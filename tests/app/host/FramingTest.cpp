// Framing of the shipped levels on four phone shapes, measured in screen pixels: the level uses
// the screen, and the reel and the bands kept for the HUD and the safe areas stay clear of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Scripts/LevelsController.h"
#include "Scripts/Reel.h"
#include "app/host/GameHost.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace spool;

namespace {

/// A screen rectangle in pixels (origin bottom-left).
struct PixelBox {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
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

struct Shape {
    const char* name;
    int width, height;
};

/// Bands kept free at the top (safe area, title, counters) and at the bottom (safe area and
/// buttons), as fractions of the screen's height.
constexpr float kTopBand = 0.09f;
constexpr float kBottomBand = 0.07f;
/// Index of Level 3 in the order the levels are played.
constexpr int kBusiestLevel = 2;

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
    /// Waits for the level to start, then for the camera to settle on it.
    void Settle() {
        for (int i = 0; i < 600 && !LevelsController::instance->IsGameStarted; ++i) host->Step();
        ASSERT_TRUE(LevelsController::instance->IsGameStarted);
        for (int i = 0; i < 120; ++i) host->Step();
    }
    std::unique_ptr<GameHost> host;
};

TEST_P(Framing, TheShippedLevelsKeepTheReelAndHudBandsClearAndTheBusiestFillsAPortraitPhone) {
    Boot();
    const Shape shape = GetParam();
    const float w = float(shape.width), h = float(shape.height);
    const bool phonePortrait = shape.height * 9 == shape.width * 16;
    for (int level = 0; level < 3; ++level) {
        if (level > 0) LevelsController::instance->NextLevelButton();
        Settle();
        const Camera* camera = Camera::main();
        GameObject* levelRoot = LevelsController::instance->currentLevel.get();
        spool::Reel* reel = LevelsController::instance->Reel.get();
        ASSERT_TRUE(camera && levelRoot && reel);
        const PixelBox strips = ScreenBoxOf(*levelRoot, *camera);
        const PixelBox spool = ScreenBoxOf(*reel->gameObject(), *camera);
        const std::string label = std::string(shape.name) + " level " + std::to_string(level + 1);
        std::printf("%s: level %.0f%% wide, %.0f%% high; reel x %.0f..%.0f y %.0f..%.0f\n", label.c_str(),
                    100 * strips.width() / w, 100 * strips.height() / h, spool.minX, spool.maxX, spool.minY,
                    spool.maxY);
        ASSERT_FALSE(strips.empty()) << label;
        ASSERT_FALSE(spool.empty()) << label;
        for (const PixelBox* box : {&strips, &spool}) {
            EXPECT_GE(box->minX, 0) << label;
            EXPECT_LE(box->maxX, w) << label;
            EXPECT_GE(box->minY, h * kBottomBand) << label;
            EXPECT_LE(box->maxY, h * (1 - kTopBand)) << label;
        }
        EXPECT_FALSE(strips.Overlaps(spool)) << label;
        // The busiest level fills a portrait phone: 70 % of its width or 55 % of its height.
        if (phonePortrait && level == kBusiestLevel) {
            EXPECT_TRUE(strips.width() >= 0.70f * w || strips.height() >= 0.55f * h)
                << label << ": " << strips.width() / w << " of the width, " << strips.height() / h
                << " of the height";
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
