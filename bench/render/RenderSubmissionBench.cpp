// Render submission of a board of 40 deformed strip parts: the null path (scene walk and
// collection only), the GL path's CPU side, and a whole GPU frame at 1080 × 1920.
// Compare the CPU benchmarks against BM_Baseline_TouchVertices (writing every vertex once,
// what the deformation itself costs at least) and the GPU frames against
// BM_Baseline_GpuEmptyFrame (a frame without meshes) from the same run. The software
// rasteriser draws with two threads unless LP_NUM_THREADS says otherwise.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <sys/resource.h>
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

/// Mesa's software rasteriser reads its thread count when the first context is made; a phone's
/// two big cores are the case the frame budget is set for.
const bool kTwoRasterThreads = setenv("LP_NUM_THREADS", "2", 0) == 0;

/// CPU time of the whole process (every rasteriser thread included) in milliseconds.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// Counts the CPU time all threads spend on the frames of a benchmark's timed loop.
struct AllThreadsCpu {
    double start = ProcessCpuMs();
    void Report(benchmark::State& state) const {
        if (state.iterations() > 0)
            state.counters["cpuAllThreadsMs"] = (ProcessCpuMs() - start) / double(state.iterations());
    }
};

double RasterThreads() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    return kTwoRasterThreads && threads ? std::atof(threads) : 0.0;
}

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

/// Everything a GPU frame needs besides its scene: a renderer with its own options.
struct GpuFrame {
    std::unique_ptr<HeadlessRenderer> renderer;
    RenderSystem system{nullptr};
    FramePixels pixels;

    GpuFrame(benchmark::State& state, int samples, int shadowMap) {
        GlRendererOptions options = Options();
        options.samples = samples;
        options.shadowMapSize = shadowMap;
        renderer = HeadlessRenderer::Create(options);
        if (!renderer->hasGpu()) {
            state.SkipWithError(renderer->fallbackReason().c_str());
            return;
        }
        system.SetBackend(renderer.get());
        Configure(system, 1080, 1920);
    }
    bool ok() const { return renderer->hasGpu(); }
    /// One frame to finished pixels; with `readBack` (the shots path) also copied to memory.
    void Frame(Runtime& rt, bool readBack) {
        system.RenderNow(rt);
        if (readBack)
            renderer->ReadPixels(pixels);
        else
            renderer->gl()->Finish();
    }
    /// The first frames compile shaders and fill caches.
    void WarmUp(Runtime& rt, bool readBack) {
        for (int i = 0; i < 5; ++i) Frame(rt, readBack);
    }
};

/// The baseline of the GPU frames: a frame without a single mesh (clear, resolve and, on the
/// shots path, read-back) at 1080 × 1920.
void BM_Baseline_GpuEmptyFrame(benchmark::State& state) {
    const bool readBack = state.range(0) != 0;
    GpuFrame gpu(state, int(state.range(1)), 1024);
    if (!gpu.ok()) return;
    Runtime rt;
    gpu.WarmUp(rt, readBack);
    AllThreadsCpu cpu;
    for (auto _ : state) gpu.Frame(rt, readBack);
    cpu.Report(state);
    state.counters["rasterThreads"] = RasterThreads();
}
BENCHMARK(BM_Baseline_GpuEmptyFrame)
    ->ArgNames({"readBack", "samples"})
    ->Args({0, 4})
    ->Args({1, 4})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// A whole frame of the board to finished pixels (wall time, rasteriser threads included): the
/// window path (finished on the GPU) or the shots path (read back as well), for samples per
/// pixel and shadow map size given as arguments, with the strips deformed into a new shape
/// every frame (a fold in progress) or still. A still frame shows what the last one showed and
/// is not drawn again, so the still case measures what a frame at rest costs: no GPU work.
void BM_GpuFrame_1080x1920(benchmark::State& state) {
    const bool readBack = state.range(2) != 0;
    const bool deformed = state.range(3) != 0;
    GpuFrame gpu(state, int(state.range(0)), int(state.range(1)));
    if (!gpu.ok()) return;
    Board board;
    gpu.WarmUp(board.rt, readBack);
    AllThreadsCpu cpu;
    for (auto _ : state) {
        if (deformed) board.Deform();
        gpu.Frame(board.rt, readBack);
    }
    cpu.Report(state);
    state.counters["drawCalls"] = gpu.renderer->gl()->stats().drawCalls;
    state.counters["rasterThreads"] = RasterThreads();
}
BENCHMARK(BM_GpuFrame_1080x1920)
    ->ArgNames({"samples", "shadowMap", "readBack", "deformed"})
    ->Args({4, 1024, 0, 1})
    ->Args({4, 1024, 1, 1})
    ->Args({4, 1024, 0, 0})
    ->Args({4, 2048, 0, 1})
    ->Args({4, 0, 0, 1})
    ->Args({1, 0, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
