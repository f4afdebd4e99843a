#include "platform/render/FrameCollector.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/core/WorldChanges.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ViewVolume.h"

namespace spool {
namespace {

float DepthOf(const RenderView& view, const Vector3& worldPoint) {
    return math::MultiplyPoint(view.worldToCamera, worldPoint).z;
}

/// The draws of a mesh renderer the view sees, one per sub-mesh with a material, written to
/// the frame's mesh list from place `used` on. The entries there are last frame's: one that
/// keeps its mesh keeps its shared pointer, so a still frame copies and releases none (the
/// atomic counts cost more than the rest of a draw).
void CollectMeshDraws(MeshRenderer& renderer, const MeshFilter& filter, RenderFrame& frame, std::size_t& used) {
    const auto& materials = renderer.sharedMaterials();
    if (materials.empty()) return;
    const std::shared_ptr<Mesh>& mesh = filter.sharedMesh();
    const Matrix4x4& model = renderer.transform()->localToWorldMatrix();
    const float depth = DepthOf(frame.view, renderer.bounds().center);
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
        const Material* material = materials[std::min<std::size_t>(sub, materials.size() - 1)].get();
        if (!material || mesh->subMeshes[sub].empty()) continue;
        if (used == frame.meshes.size()) frame.meshes.emplace_back();
        MeshDraw& draw = frame.meshes[used++];
        if (draw.mesh != mesh) draw.mesh = mesh;
        draw.subMesh = sub;
        draw.material = material;
        draw.localToWorld = model;
        draw.castShadows = renderer.castShadows();
        draw.receiveShadows = renderer.receiveShadows;
        draw.depth = depth;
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
    const MeshFilter* filter = nullptr;  // a mesh renderer's, on the same object
};

/// The scene's drawing components in the order of a depth-first walk of the trees, mesh
/// renderers apart from the rest (each kind fills a list of its own, so the order within a
/// kind is the walk's).
struct Drawers {
    std::vector<Drawer> meshes;
    std::vector<Drawer> others;
};

/// Made again only when the trees change shape: at rest and during a fold no tree is walked.
const Drawers& DrawersOf(Runtime& runtime) {
    static const Runtime* owner = nullptr;
    static std::uint64_t structure = 0;
    static Drawers drawers;
    if (owner == &runtime && structure == WorldChanges::structure()) return drawers;
    drawers.meshes.clear();
    drawers.others.clear();
    for (GameObject* root : runtime.RootObjects()) {
        root->ForEachInSubtree([&](GameObject* go) {
            for (const auto& component : go->components()) {
                Component* c = component.get();
                if (ComponentType::Cast<MeshRenderer>(c))
                    drawers.meshes.push_back({go, c, DrawKind::Mesh, go->GetComponent<MeshFilter>()});
                else if (ComponentType::Cast<SpriteRenderer>(c))
                    drawers.others.push_back({go, c, DrawKind::Sprite});
                else if (ComponentType::Cast<Light>(c))
                    drawers.others.push_back({go, c, DrawKind::Light});
                else if (ComponentType::Cast<ParticleSystem>(c))
                    drawers.others.push_back({go, c, DrawKind::Particles});
            }
        });
    }
    owner = &runtime;
    structure = WorldChanges::structure();
    return drawers;
}

/// Everything which mesh renderers the view sees depends on. While it reads the same, every
/// renderer's activity, switch, mesh, bounds and pose and the view are as they were, so last
/// frame's verdicts stand.
struct CullingInputs {
    const Runtime* runtime = nullptr;
    std::uint64_t world = 0;
    std::uint64_t structure = 0;
    std::uint64_t switches = 0;
    std::uint64_t meshChanges = 0;
    std::uint64_t filterChanges = 0;
    Matrix4x4 worldToCamera{1.0f};
    float fieldOfView = 0, nearClip = 0, farClip = 0, aspect = 0;

    static CullingInputs Now(const Runtime& runtime, const RenderFrame& frame) {
        return {&runtime,
                WorldChanges::count(),
                WorldChanges::structure(),
                WorldChanges::switches(),
                Mesh::changes(),
                MeshFilter::changes(),
                frame.view.worldToCamera,
                frame.view.fieldOfView,
                frame.view.nearClip,
                frame.view.farClip,
                frame.aspect()};
    }
    bool operator==(const CullingInputs&) const = default;
};

/// A mesh renderer the view saw, with its filter.
struct SeenMesh {
    MeshRenderer* renderer;
    const MeshFilter* filter;
};

/// The verdict on one mesh renderer and the mesh version it was reached at.
struct Verdict {
    const Mesh* mesh = nullptr;  // null when the renderer is inactive, off or has no mesh
    std::uint64_t version = 0;
    bool seen = false;
};

/// The verdicts on every mesh renderer (by its place in the drawer list) and the list of
/// those seen, kept from frame to frame.
class Culling {
public:
    /// Brings the verdicts up to date with the scene and the frame's view.
    void Update(const Runtime& runtime, const std::vector<Drawer>& meshes, const RenderFrame& frame) {
        const CullingInputs now = CullingInputs::Now(runtime, frame);
        if (now == inputs_ && verdicts_.size() == meshes.size()) return;
        CullingInputs meshesAside = now;
        meshesAside.meshChanges = inputs_.meshChanges;
        const ViewVolume volume(frame.view, frame.aspect());
        // When only vertex data changed (a fold deforming its strip), only the renderers whose
        // mesh has a new version can have a new verdict.
        const bool onlyMeshes = meshesAside == inputs_ && verdicts_.size() == meshes.size();
        verdicts_.resize(meshes.size());
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            Verdict& v = verdicts_[i];
            if (onlyMeshes && (!v.mesh || v.mesh->version == v.version)) continue;
            Judge(meshes[i], volume, v);
        }
        seen_.clear();
        for (std::size_t i = 0; i < meshes.size(); ++i)
            if (verdicts_[i].seen)
                seen_.push_back({static_cast<MeshRenderer*>(meshes[i].component), meshes[i].filter});
        inputs_ = now;
    }
    const std::vector<SeenMesh>& seen() const { return seen_; }

private:
    /// Marks an active mesh renderer visible or not; an inactive one keeps its mark.
    static void Judge(const Drawer& d, const ViewVolume& volume, Verdict& v) {
        v = {};
        if (!d.object->activeInHierarchy()) return;
        auto* renderer = static_cast<MeshRenderer*>(d.component);
        const Mesh* mesh = renderer->enabled() && d.filter ? d.filter->sharedMesh().get() : nullptr;
        if (mesh) v = {mesh, mesh->version, volume.Sees(renderer->bounds())};
        renderer->SetVisible(v.seen);
    }

    CullingInputs inputs_;
    std::vector<Verdict> verdicts_;
    std::vector<SeenMesh> seen_;
};

}  // namespace

void FrameCollector::Collect(Runtime& runtime, RenderFrame& frame) {
    // Last frame's mesh draws stay as slots to write this frame's into (see CollectMeshDraws).
    std::vector<MeshDraw> meshSlots = std::move(frame.meshes);
    frame.Clear();
    frame.meshes = std::move(meshSlots);
    const Drawers& drawers = DrawersOf(runtime);
    // The verdicts are kept while nothing they depend on changed; the draws of what is seen
    // are made afresh every frame, so a material or shadow setting changed at rest still shows.
    static Culling culling;
    culling.Update(runtime, drawers.meshes, frame);
    std::size_t used = 0;
    for (const SeenMesh& s : culling.seen()) CollectMeshDraws(*s.renderer, *s.filter, frame, used);
    frame.meshes.resize(used);
    for (const Drawer& d : drawers.others) {
        if (!d.object->activeInHierarchy() || !d.component->enabled()) continue;
        switch (d.kind) {
            case DrawKind::Sprite: CollectSprite(*static_cast<SpriteRenderer*>(d.component), frame); break;
            case DrawKind::Light: CollectLight(*static_cast<Light*>(d.component), frame); break;
            case DrawKind::Particles: CollectParticles(*static_cast<ParticleSystem*>(d.component), frame); break;
            case DrawKind::Mesh:
                break;
        }
    }
    frame.lines = DebugLines::lines();
}

}  // namespace spool
