/*
 * Builds a level whose strips are simple enough to check by hand, together with the scene objects
 * a completion run touches. SetUp registers a scene builder that adds those objects to the base
 * scene, and BootFlatLevel then boots, waits until the level is playable and fills its strip
 * objects with flat parts. Tests request completions on the coordinator, step frames and read the
 * queue, the strip's active state and the destroyed count. The strips list is shared: its size
 * also picks the next strip's colour.
 */
#pragma once
// The game-flow test scene with what a strip's completion needs besides: the reel (body, shell,
// tail, twist pool), the palette holder, the touch controller and a peel-off puff; and flat
// strips built in code inside the level's own strip objects.
#include <memory>
#include <string>
#include <vector>

#include "Scripts/Anim.h"
#include "Scripts/LineCreator.h"
#include "Scripts/Reel.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TouchController.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "tests/Scripts/FlowTestScene.h"

namespace spool::completiontest {

/// A part mesh: a flat quad `length` long and 1 wide, named "Part<length>" as the game expects.
inline std::shared_ptr<Mesh> PartMesh(int length) {
    // The quad starts at x = 0 and runs along +x, so a part placed at the previous part's length
    // continues it without a gap: lengths 3 and 2 cover 0 to 3 and 3 to 5.
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Part" + std::to_string(length);
    const float l = static_cast<float>(length);
    mesh->vertices = {{0, -0.5f, 0}, {l, -0.5f, 0}, {l, 0.5f, 0}, {0, 0.5f, 0}};
    mesh->normals = std::vector<Vector3>(4, Vector3(0, 0, -1));
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both triangles are in the first submesh; the second is empty but present, which matches the
    // two materials MakePart gives each renderer.
    mesh->subMeshes = {{0, 2, 1, 0, 3, 2}, {}};
    mesh->RecalculateBounds();
    return mesh;
}

/// What a flat strip is made of, for the checks.
struct Strip {
    // All pointers here are non-owning and hold only while the level's objects exist. MakeFlat
    // puts the root part at parts[0] and the tip at parts[1].
    Line* line = nullptr;
    std::vector<Deformable*> parts;
    RotatePivot* hinge = nullptr;
    BendDeformer* bend = nullptr;
    BoxCollider* collider = nullptr;
    CurveDisplaceDeformer* peelOff = nullptr;
};

class CompletionTest : public flowtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        spec.strips = 3;
        spec.innerLevels = {1};
        // The lambda runs when the runtime builds a scene, not here, and it reads the fixture
        // through `this`. BuildScene must come first, because AddCompletionObjects searches the
        // roots it made.
        runtime.SetSceneBuilder([this](const std::string&, Scene& scene) {
            BuildScene(scene);
            AddCompletionObjects(scene);
        });
        // This flag is static, so a value left by an earlier test in the same process would
        // otherwise carry over.
        Anim::isCompletingQueue = false;
    }

    void AddCompletionObjects(Scene& scene) {
        // New roots are collected here and handed over in one batch at the end, so the scene's
        // root list does not change while the loop below walks it.
        std::vector<std::unique_ptr<GameObject>> roots;

        auto input = GameObject::CreateDetached("Input");
        input->AddComponent<TouchController>();

        auto palette = GameObject::CreateDetached("LineCreator");
        auto* creator = palette->AddComponent<LineCreator>();
        creator->isInEditor = false;
        creator->materials.clear();
        // Three entries, one for each colour index MakeFlat can assign (0 to 2).
        for (const Color& c : {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)})
            creator->materials.push_back(
                {std::make_shared<Material>("Lit", c), std::make_shared<Material>("Lit", c)});

        auto reelRoot = GameObject::CreateDetached("Reel");
        reelRoot->transform()->SetPosition(Vector3(0, 9, 0));
        auto* reelComponent = reelRoot->AddComponent<Reel>();
        GameObject* body = flowtest::AddChildObject(reelRoot.get(), "Spool");
        body->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
        body->transform()->SetLocalScale(Vector3(0.1f, 0.1f, 1));
        GameObject* shell = flowtest::AddChildObject(reelRoot.get(), "Winding");
        shell->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
        shell->transform()->SetLocalEulerAngles(Vector3(-90, 0, 0));
        GameObject* tail = flowtest::AddChildObject(reelRoot.get(), "Tail");
        tail->AddComponent<MeshRenderer>()->SetSharedMaterials(
            {std::make_shared<Material>(), std::make_shared<Material>()});
        reelComponent->myReel = body;
        reelComponent->fakeWinding = shell->transform();
        reelComponent->Tail = tail;
        for (const char* name : {"Twist", "Twist A", "Twist B"}) {
            GameObject* holder = flowtest::AddChildObject(reelRoot.get(), name);
            holder->transform()->SetLocalPosition(Vector3(3, 0, -1.225f));
            holder->transform()->SetLocalEulerAngles(Vector3(270, 0, 0));
            auto* twist = holder->AddComponent<TwistDeformer>();
            twist->bottom = -3;
            twist->top = -1;
            // Only the exact name "Twist" becomes the reel's main deformer; the two others form
            // its pool.
            if (std::string(name) == "Twist")
                reelComponent->Twist = twist;
            else
                reelComponent->twists.emplace_back(twist);
        }

        // The coordinator and the level controller come from the base scene and are found by
        // component. They must sit on different roots, since one root gets only one of the two
        // wirings.
        for (const auto& root : scene.roots())
            if (auto* coordinator = root->GetComponent<Anim>()) {
                GameObject* puff = flowtest::AddChildObject(root.get(), "Peel Burst");
                coordinator->peelOffParticles = puff->AddComponent<ParticleSystem>();
            } else if (auto* levels = root->GetComponent<LevelsController>()) {
                levels->Reel = reelComponent;
            }

        roots.push_back(std::move(input));
        roots.push_back(std::move(palette));
        roots.push_back(std::move(reelRoot));
        scene.AddRoots(std::move(roots));
    }

    /// Boots, lets the level slide in and makes every strip of its inner level flat and free.
    void BootFlatLevel() {
        Boot();
        UntilPlayable();
        // A failed assertion leaves only this function, so the calling test goes on with an empty
        // strips list.
        ASSERT_TRUE(MainLevel::Current);
        const auto& lines = MainLevel::Current->InnerLevels.at(0).Lines;
        // Strips stand 4 apart: x is -4, 0 and 4 for three lines. The order is kept, so strips[i]
        // belongs to Lines[i].
        for (size_t i = 0; i < lines.size(); ++i)
            strips.push_back(MakeFlat(lines[i].get(), Vector3(-4 + 4 * float(i), -4, 0), 0));
    }

    /// Fills the strip object with a root part 3 long, a hinge and a tip part 2 long, all flat,
    /// and the peel-off curve the level build would have wired and switched off.
    Strip MakeFlat(Line* line, Vector3 position, float zTurn) {
        Strip s;
        s.line = line;
        Transform* t = line->transform();
        t->SetLocalPosition(position);
        t->SetLocalEulerAngles(Vector3(0, 0, zTurn));
        // The strip being built is not in the list yet, so the size is its own index: 0, 1, 2,
        // then 0 again.
        line->MyColor = static_cast<LineColor>(strips.size() % 3);
        GameObject* root = MakePart(t, "Root", 3, Vector3(0));
        GameObject* bendObject = GameObject::Create("Bend", t);
        // The bend sits at x = 3, where the root part ends and the tip begins.
        bendObject->transform()->SetLocalPosition(Vector3(3, 0, -0.025f));
        bendObject->transform()->SetLocalEulerAngles(Vector3(270, 0, 0));
        s.bend = bendObject->AddComponent<BendDeformer>();
        bendObject->AddComponent<MeshRenderer>();
        GameObject* hinge = GameObject::Create("Hinge", bendObject->transform());
        s.hinge = hinge->AddComponent<RotatePivot>();
        s.hinge->Folded = false;
        GameObject* collider = GameObject::Create("Collider", hinge->transform());
        collider->tag = "PivotCollider";
        s.collider = collider->AddComponent<BoxCollider>();
        GameObject* tip = MakePart(t, "Tip", 2, Vector3(3, 0, 0));
        GameObject* curve = GameObject::Create("PeelCurve", t);
        curve->transform()->SetLocalPosition(Vector3(-4, 0, 0));
        curve->transform()->SetLocalScale(Vector3(1, 1, 3));
        s.peelOff = curve->AddComponent<CurveDisplaceDeformer>();
        // The loop order fixes the indices in s.parts, which the bend registration below relies
        // on.
        for (GameObject* part : {root, tip}) {
            auto* deformable = part->GetComponent<Deformable>();
            deformable->AddDeformer(s.peelOff, true);
            s.parts.push_back(deformable);
        }
        // Only the tip bends, and its bend is added after the peel-off curve.
        s.parts[1]->AddDeformer(s.bend, true);
        curve->SetActive(false);
        line->Root = root;
        line->peelOffCurve = curve->transform();
        // The sum of the two part lengths, 3 + 2; change it along with them.
        line->fullLength = 5;
        return s;
    }

    static GameObject* MakePart(Transform* strip, const std::string& name, int length, Vector3 at) {
        GameObject* part = GameObject::Create(name, strip);
        part->transform()->SetLocalPosition(at);
        part->AddComponent<LineBase>()->length = length;
        // The mesh is set before the Deformable is added, so that component has a mesh from the
        // start.
        part->AddComponent<MeshFilter>()->SetSharedMesh(PartMesh(length));
        part->AddComponent<MeshRenderer>()->SetSharedMaterials(
            {std::make_shared<Material>(), std::make_shared<Material>()});
        part->AddComponent<Deformable>();
        return part;
    }

    /// Starts the completion request of a strip on the coordinator, as a hinge's win check does.
    void RequestCompletion(const Strip& s) { Anim::instance->StartCoroutine(s.line->Complete()); }

    /// Steps frames until `done` holds (at most `seconds`); false when it never did.
    template <class Done>
    bool StepUntil(Done done, float seconds = 10) {
        // Seconds are counted as 60 frames each, so the default allows 600. The condition is
        // tested before each frame and once more at the end, so it should have no side effects; if
        // it already holds, no frame runs.
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }

    Reel* reel() { return controller()->Reel.get(); }
    // A reference to the live queue, not a copy, so its contents can change with every frame
    // stepped.
    std::vector<std::shared_ptr<CompleteData>>& queue() { return Anim::instance->CompleteData; }
    bool InQueue(const Strip& s) {
        // Entries are matched by line pointer, and null entries are skipped.
        for (const auto& entry : queue())
            if (entry && entry->line.get() == s.line) return true;
        return false;
    }
    // Reads the strip's object, so it must still exist; a strip counts as wound once that object
    // is switched off.
    static bool Wound(const Strip& s) { return !s.line->gameObject()->activeSelf(); }
    int DestroyedLines() { return MainLevel::Current->InnerLevels.at(0).DestroyedLines; }

    std::vector<Strip> strips;
};

}  // namespace spool::completiontest
