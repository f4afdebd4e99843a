// Render submission of a board of 40 deformed strip parts: the null path (scene walk and
// collection only), the GL path's CPU side, and a whole GPU frame at 1080 × 1920.
// Compare each against BM_Baseline_TouchVertices (writing every vertex once, what the
// deformation itself costs at least) from the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"

using namespace spool;

namespace {

constexpr int kParts = 40;

/// A strip part of length 3: a grid of 0.05 along and 0.1 across, face and back sub-meshes.
std::shared_ptr<Mesh> StripPart() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Part3";
    const int along = 61, across = 11;
    for (float z : {-0.05f, 0.0f})
        for (int i = 0; i < along; ++i)
            for (int j = 0; j < across; ++j) {
                mesh->vertices.push_back({i * 0.05f, -0.5f + j * 0.1f, z});
                mesh->normals.push_back({0, 0, z < 0 ? -1.0f : 1.0f});
                mesh->uv.push_back({i / float(along - 1), j / float(across - 1)});
            }
    for (int side = 0; side < 2; ++side) {
        std::vector<int> tris;
        const int base = side * along * across;
        for (int i = 0; i + 1 < along; ++i)
            for (int j = 0; j + 1 < across; ++j) {
                const int a = base + i * across + j, b = a + across;
                tris.insert(tris.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        mesh->subMeshes.push_back(std::move(tris));
    }
    mesh->RecalculateBounds();
    return mesh;
}

struct Board {
    Runtime rt;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Mesh>> rest;
    float phase = 0;

    Board() {
        auto face = std::make_shared<Material>("Masked", Color(0.9f, 0.3f, 0.2f));
        auto back = std::make_shared<Material>("Masked", Color(0.6f, 0.2f, 0.1f));
        GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetRotation(math::Euler(50, 20, 0));
        for (int p = 0; p < kParts; ++p) {
            GameObject* go = GameObject::Create("Part");
            go->transform()->SetPosition({-4.0f + (p % 4) * 3.0f, -6.0f + (p / 4) * 1.3f, 0});
            rest.push_back(StripPart());
            meshes.push_back(rest.back()->Clone());
            go->AddComponent<MeshFilter>()->SetSharedMesh(meshes.back());
            go->AddComponent<MeshRenderer>()->SetSharedMaterials({face, back});
        }
    }
    /// A bend along every part, as the fold deformation writes it each frame.
    void Deform() {
        phase += 0.05f;
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            Mesh& mesh = *meshes[m];
            const std::vector<Vector3>& from = rest[m]->vertices;
            for (std::size_t i = 0; i < from.size(); ++i)
                mesh.vertices[i] = {from[i].x, from[i].y, from[i].z - 0.2f * std::sin(from[i].x + phase)};
            mesh.MarkChanged();
        }
    }
};

RenderView BoardView() {
    RenderView view = RenderView::LookingAt({0, -10, -14}, {0, 0.45f, 1}, 60);
    return view;
}

void Configure(RenderSystem& system, int width, int height) {
    system.SetScreenSize(width, height);
    system.SetViewSource([](RenderView& v) {
        v = BoardView();
        return true;
    });
}

GlRendererOptions Options() {
    GlRendererOptions options;
    options.fontPath = std::string(SPOOL_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf";
    return options;
}

void BM_Baseline_TouchVertices(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        board.Deform();
        benchmark::DoNotOptimize(board.meshes[0]->vertices.data());
    }
}
BENCHMARK(BM_Baseline_TouchVertices)->Unit(benchmark::kMillisecond);

void BM_Submission_Null(benchmark::State& state) {
    Board board;
    NullRenderBackend null;
    RenderSystem system(&null);
    Configure(system, 1080, 1920);
    for (auto _ : state) {
        state.PauseTiming();
        board.Deform();
        state.ResumeTiming();
        system.RenderNow(board.rt);
    }
}
BENCHMARK(BM_Submission_Null)->Unit(benchmark::kMillisecond);

HeadlessRenderer* Gpu(benchmark::State& state) {
    static std::unique_ptr<HeadlessRenderer> renderer = HeadlessRenderer::Create(Options());
    if (!renderer->hasGpu()) {
        state.SkipWithError(("no GPU context: " + renderer->fallbackReason()).c_str());
        return nullptr;
    }
    return renderer.get();
}

/// CPU time of the main thread for scene walk, uploads and draw calls (the rasteriser's own
/// threads are not counted), with the previous frame finished first.
void BM_Submission_Gl(benchmark::State& state) {
    HeadlessRenderer* gpu = Gpu(state);
    if (!gpu) return;
    Board board;
    RenderSystem system(gpu);
    Configure(system, 1080, 1920);
    for (int i = 0; i < 3; ++i) system.RenderNow(board.rt);
    for (auto _ : state) {
        state.PauseTiming();
        gpu->gl()->Finish();
        board.Deform();
        state.ResumeTiming();
        system.RenderNow(board.rt);
    }
    gpu->gl()->Finish();
    state.counters["drawCalls"] = gpu->gl()->stats().drawCalls;
    state.counters["uploadMB"] = double(gpu->gl()->stats().uploadedBytes) / 1e6;
}
BENCHMARK(BM_Submission_Gl)->Unit(benchmark::kMillisecond);

/// A whole frame to finished pixels (wall time, rasteriser threads included), for samples
/// per pixel and shadow map size given as arguments.
void BM_GpuFrame_1080x1920(benchmark::State& state) {
    GlRendererOptions options = Options();
    options.samples = int(state.range(0));
    options.shadowMapSize = int(state.range(1));
    auto renderer = HeadlessRenderer::Create(options);
    if (!renderer->hasGpu()) return state.SkipWithError(renderer->fallbackReason().c_str());
    HeadlessRenderer* gpu = renderer.get();
    Board board;
    RenderSystem system(gpu);
    Configure(system, 1080, 1920);
    // The first frames compile shaders and fill caches.
    for (int i = 0; i < 3; ++i) system.RenderNow(board.rt);
    gpu->gl()->Finish();
    for (auto _ : state) {
        board.Deform();
        system.RenderNow(board.rt);
        gpu->gl()->Finish();
    }
}
BENCHMARK(BM_GpuFrame_1080x1920)
    ->ArgNames({"samples", "shadowMap"})
    ->Args({4, 2048})
    ->Args({4, 1024})
    ->Args({4, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
