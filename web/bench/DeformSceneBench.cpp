// Deformation speed of the browser build: the 40-part scene of the desktop benchmark (~16k
// vertices, every part with a bend, a twist and a curve displacement) updated through
// DeformableSystem::UpdateAll, at rest and while every fold moves, against a plain copy of the
// same vertex arrays (the memory floor) run in the same process. Compare the ratios, not the
// microseconds, with the desktop's bench_deform. Run: node build-web/spool_deform_bench.js
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/DeformableSystem.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"

namespace spool {
namespace {

// A flat strip along +x, two vertices across, `segmentsPerUnit` quads per unit of length.
std::shared_ptr<Mesh> MakeStrip(int length, int segmentsPerUnit) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Part" + std::to_string(length);
    const int segments = length * segmentsPerUnit;
    std::vector<int> triangles;
    for (int i = 0; i <= segments; ++i) {
        const float x = float(length) * float(i) / float(segments);
        mesh->vertices.push_back({x, -0.5f, 0.0f});
        mesh->vertices.push_back({x, 0.5f, 0.0f});
        if (i == segments) continue;
        const int v = 2 * i;
        triangles.insert(triangles.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
    }
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

class BenchTarget : public Component, public DeformTarget {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> shownMesh() const override { return mesh; }
    void ShowMesh(std::shared_ptr<Mesh> m) override { mesh = std::move(m); }
    bool isVisible() const override { return true; }
    Component* renderer() override { return this; }
};

/// The desktop benchmark's scene: lengths 2-8, 16-64 segments per unit, the peel curve before
/// every part (strips at rest).
struct PartScene {
    Runtime runtime;
    std::vector<BendDeformer*> bends;
    std::vector<std::shared_ptr<Mesh>> sources;
    int vertices = 0;
    PartScene() {
        GameObject* strip = GameObject::Create("Line");
        auto* twist = GameObject::Create("Twist")->AddComponent<TwistDeformer>();
        twist->endAngle = 90;
        twist->factor = 0.6f;
        twist->transform()->SetRotation(math::Euler(0, 90, 0));
        auto* peel = GameObject::Create("PeelCurve", strip->transform())->AddComponent<CurveDisplaceDeformer>();
        peel->curve = AnimationCurve::EaseInOut(0, 1.2f, 0.9f, 0);
        peel->transform()->SetLocalPosition({-4.0f, 0, 0});
        peel->transform()->SetLocalEulerAngles({0, 90, 270});
        peel->transform()->SetLocalScale({1, 1, 3});
        for (int i = 0; i < 40; ++i) {
            const int length = 2 + i % 7;
            GameObject* go = GameObject::Create("Part", strip->transform());
            go->transform()->SetLocalPosition({0, 1.5f * i, 0});
            sources.push_back(MakeStrip(length, 16 + 8 * ((i * 3) % 7)));
            go->AddComponent<BenchTarget>()->mesh = sources.back();
            auto* part = go->AddComponent<Deformable>();
            auto* bend = GameObject::Create("Bend", go->transform())->AddComponent<BendDeformer>();
            bend->transform()->SetLocalPosition({length / 2.0f, 0, -0.025f});
            bend->transform()->SetLocalEulerAngles({270, 0, 0});
            bend->angle = 170;
            bend->SetTop(0.1257f);
            bends.push_back(bend);
            part->AddDeformer(bend, true);
            part->AddDeformer(twist, true);
            part->AddDeformer(peel, true);
            vertices += part->GetOriginalMesh()->vertexCount();
        }
    }
};

/// Microseconds per call of `run`: the best of 7 rounds of 200 calls (the least disturbed).
double MicrosecondsPerCall(const std::function<void()>& run) {
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const double start = emscripten_get_now();
        for (int i = 0; i < 200; ++i) run();
        best = std::min(best, (emscripten_get_now() - start) * 1000.0 / 200);
    }
    return best;
}

}  // namespace
}  // namespace spool

int main() {
    using namespace spool;
    DeformableSystem::SetWorkerCount(0);
    PartScene scene;
    DeformableSystem::UpdateAll();  // builds every part's data once

    std::vector<std::vector<Vector3>> drawn(scene.sources.size());
    volatile float sink = 0;
    const double copy = MicrosecondsPerCall([&] {
        for (size_t i = 0; i < scene.sources.size(); ++i) {
            const auto& from = scene.sources[i]->vertices;
            drawn[i].assign(from.begin(), from.end());
        }
        sink = sink + drawn[0][1].y;
    });
    const double atRest = MicrosecondsPerCall([] { DeformableSystem::UpdateAll(); });
    int frame = 0;
    const double folding = MicrosecondsPerCall([&] {
        // Every fold moves a little, as in the frames of an unfold.
        const float angle = 170.0f - float(frame++ % 100);
        for (BendDeformer* bend : scene.bends) bend->angle = angle;
        DeformableSystem::UpdateAll();
    });
#if SPOOL_WEB_SIMD
    const char* kernels = "wasm SIMD";
#else
    const char* kernels = "scalar";
#endif
    std::printf("40-part scene, %d vertices, %s kernels\n", scene.vertices, kernels);
    std::printf("  plain copy (baseline)  %8.1f us\n", copy);
    std::printf("  UpdateAll at rest      %8.1f us  %5.1fx the copy\n", atRest, atRest / copy);
    std::printf("  UpdateAll, folds move  %8.1f us  %5.1fx the copy\n", folding, folding / copy);
    return 0;
}
