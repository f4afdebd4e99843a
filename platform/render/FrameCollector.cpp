#include "platform/render/FrameCollector.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/WorldChanges.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace spool {
namespace {

float DepthOf(const RenderView& view, const Vector3& worldPoint) {
    return math::MultiplyPoint(view.worldToCamera, worldPoint).z;
}

void CollectMesh(MeshRenderer& renderer, RenderFrame& frame) {
    auto* filter = renderer.GetComponent<MeshFilter>();
    const Bounds bounds = renderer.bounds();
    const bool visible = filter && filter->sharedMesh() && frame.view.Sees(bounds, frame.aspect());
    renderer.SetVisible(visible);
    if (!visible) return;
    const auto& materials = renderer.sharedMaterials();
    if (materials.empty()) return;
    const std::shared_ptr<const Mesh> mesh = filter->sharedMesh();
    const Matrix4x4 model = renderer.transform()->localToWorldMatrix();
    const float depth = DepthOf(frame.view, bounds.center);
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
        const Material* material = materials[std::min<std::size_t>(sub, materials.size() - 1)].get();
        if (!material || mesh->subMeshes[sub].empty()) continue;
        frame.meshes.push_back(
            {mesh, sub, material, model, renderer.castShadows(), renderer.receiveShadows, depth});
    }
}

void CollectSprite(SpriteRenderer& renderer, RenderFrame& frame) {
    if (!renderer.sprite || !renderer.sprite->texture) return;
    const Matrix4x4 model = renderer.transform()->localToWorldMatrix();
    frame.sprites.push_back({renderer.sprite, model, renderer.color, renderer.sortingOrder,
                             DepthOf(frame.view, renderer.transform()->position())});
}

void CollectLight(Light& light, RenderFrame& frame) {
    if (frame.light.present) return;
    frame.light = {true, light.direction(), light.color, light.intensity, light.shadowStrength};
}

void CollectParticles(const ParticleSystem& system, RenderFrame& frame) {
    for (const Particle& p : system.particles())
        frame.particles.push_back({p.position, p.size, p.color, system.round, p.spin});
}

}  // namespace

namespace {

/// What a component draws, if anything.
enum class DrawKind { Mesh, Sprite, Light, Particles };

struct Drawer {
    const GameObject* object;
    Component* component;
    DrawKind kind;
};

/// The scene's drawing components in the order of a depth-first walk of the trees, made again
/// only when the trees change shape: at rest and during a fold no tree is walked.
const std::vector<Drawer>& DrawersOf(Runtime& runtime) {
    static const Runtime* owner = nullptr;
    static std::uint64_t structure = 0;
    static std::vector<Drawer> drawers;
    if (owner == &runtime && structure == WorldChanges::structure()) return drawers;
    drawers.clear();
    for (GameObject* root : runtime.RootObjects()) {
        root->ForEachInSubtree([&](GameObject* go) {
            for (const auto& component : go->components()) {
                Component* c = component.get();
                if (ComponentType::Cast<MeshRenderer>(c))
                    drawers.push_back({go, c, DrawKind::Mesh});
                else if (ComponentType::Cast<SpriteRenderer>(c))
                    drawers.push_back({go, c, DrawKind::Sprite});
                else if (ComponentType::Cast<Light>(c))
                    drawers.push_back({go, c, DrawKind::Light});
                else if (ComponentType::Cast<ParticleSystem>(c))
                    drawers.push_back({go, c, DrawKind::Particles});
            }
        });
    }
    owner = &runtime;
    structure = WorldChanges::structure();
    return drawers;
}

}  // namespace

void FrameCollector::Collect(Runtime& runtime, RenderFrame& frame) {
    frame.Clear();
    for (const Drawer& d : DrawersOf(runtime)) {
        if (!d.object->activeInHierarchy()) continue;
        if (!d.component->enabled()) {
            if (d.kind == DrawKind::Mesh) static_cast<MeshRenderer*>(d.component)->SetVisible(false);
            continue;
        }
        switch (d.kind) {
            case DrawKind::Mesh: CollectMesh(*static_cast<MeshRenderer*>(d.component), frame); break;
            case DrawKind::Sprite: CollectSprite(*static_cast<SpriteRenderer*>(d.component), frame); break;
            case DrawKind::Light: CollectLight(*static_cast<Light*>(d.component), frame); break;
            case DrawKind::Particles: CollectParticles(*static_cast<ParticleSystem*>(d.component), frame); break;
        }
    }
    frame.lines = DebugLines::lines();
}

}  // namespace spool
