#pragma once
// Built strips in a scene, and the world positions of their deformed parts.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/GameRegistry.h"
#include "Scripts/LineBase.h"
#include "Scripts/RotatePivot.h"
#include "app/content/ConstructionKit.h"
#include "app/content/LevelAssembler.h"
#include "app/content/PartMeshes.h"
#include "app/host/PlatformComponents.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/DeformableSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/serialize/Instantiate.h"

namespace spool::testing {

class StripTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPartMeshes();
        ConstructionKit::RegisterAssets();
        RegisterPlatformComponents();
        RegisterGameComponents();
    }

    /// Builds the strip with the construction tools and adds it to the scene (hinges set
    /// themselves up there).
    GameObject* Place(const StripSpec& spec) { return PlaceStrip(rt, spec); }

public:
    /// The strip of a one-strip level built by the construction tools, as a root of `rt`'s scene.
    static GameObject* PlaceStrip(Runtime& rt, const StripSpec& spec) {
        LevelSource level{"Strip", false, {InnerLevelSpec{10, {spec}, {}, {}}}};
        std::string error;
        std::unique_ptr<GameObject> built = LevelAssembler::Build(level, error);
        EXPECT_NE(built, nullptr) << error;
        if (!built) return nullptr;
        const GameObject* strip = built->transform()->GetChild(0)->GetChild(0)->gameObject();
        return rt.activeScene().AddRoot(CopyDetached(*strip));
    }

protected:
    /// Parts (LineBase objects with a deformable) of a strip, in subtree order.
    static std::vector<Deformable*> Parts(GameObject* strip) {
        return strip->GetComponentsInChildren<Deformable>();
    }
    /// Hinges that move (all but the root hinge), in subtree order.
    static std::vector<RotatePivot*> MovingHinges(GameObject* strip) {
        std::vector<RotatePivot*> out;
        for (RotatePivot* hinge : strip->GetComponentsInChildren<RotatePivot>())
            if (!hinge->IsRootPivot()) out.push_back(hinge);
        return out;
    }
    /// World positions of a part's drawn (deformed) vertices after one deformation pass.
    static std::vector<Vector3> DeformedWorld(Deformable* part) {
        DeformableSystem::UpdateAll();
        std::vector<Vector3> out;
        for (const Vector3& v : part->GetMesh()->vertices)
            out.push_back(part->transform()->TransformPoint(v));
        return out;
    }
    /// World positions of a part's undeformed vertices (the flat layout).
    static std::vector<Vector3> FlatWorld(Deformable* part) {
        std::vector<Vector3> out;
        for (const Vector3& v : part->GetOriginalMesh()->vertices)
            out.push_back(part->transform()->TransformPoint(v));
        return out;
    }
    /// Sets a hinge and its bend to folded (180) or flat (0) at once.
    static void SetFolded(RotatePivot* hinge, bool folded) {
        hinge->Deformer()->angle = folded ? 180.0f : 0.0f;
        hinge->transform()->SetLocalEulerAngles({0, 0, folded ? 180.0f : 0.0f});
        hinge->Folded = folded;
    }

    Runtime rt;
};

/// Two-fold-per-side and turned-crease shapes used by several tests.
inline StripSpec Spec(int root, std::vector<FoldSpec> right, std::vector<FoldSpec> left = {}) {
    StripSpec spec;
    spec.centre = root;
    spec.right = std::move(right);
    spec.left = std::move(left);
    return spec;
}

}  // namespace spool::testing
