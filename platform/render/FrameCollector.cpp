#include "platform/render/FrameCollector.h"

#include <algorithm>

#include "platform/core/GameObject.h"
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

void FrameCollector::Collect(Runtime& runtime, RenderFrame& frame) {
    frame.Clear();
    for (GameObject* root : runtime.RootObjects()) {
        root->ForEachInSubtree([&](GameObject* go) {
            if (!go->activeInHierarchy()) return;
            for (const auto& component : go->components()) {
                Component* c = component.get();
                if (!c->enabled()) {
                    if (auto* r = dynamic_cast<MeshRenderer*>(c)) r->SetVisible(false);
                    continue;
                }
                if (auto* r = dynamic_cast<MeshRenderer*>(c))
                    CollectMesh(*r, frame);
                else if (auto* s = dynamic_cast<SpriteRenderer*>(c))
                    CollectSprite(*s, frame);
                else if (auto* l = dynamic_cast<Light*>(c))
                    CollectLight(*l, frame);
                else if (auto* p = dynamic_cast<ParticleSystem*>(c))
                    CollectParticles(*p, frame);
            }
        });
    }
    frame.lines = DebugLines::lines();
}

}  // namespace spool
