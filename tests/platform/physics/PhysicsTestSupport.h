#pragma once
// A runtime with the trigger system installed and helpers that place box and mesh colliders.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

namespace spool::testing {

/// Where a test box stands: world pose of its object and the collider's local box.
struct BoxPose {
    Vector3 position{0};
    Vector3 euler{0};
    Vector3 scale{1};
    Vector3 center{0};
    Vector3 size{1};
};

inline std::string Show(const Vector3& v) {
    // Appended piece by piece: GCC's optimiser warns falsely about "(" + std::string.
    std::string shown = "(";
    shown.append(std::to_string(v.x)).append(", ").append(std::to_string(v.y)).append(", ");
    return shown.append(std::to_string(v.z)).append(")");
}

#define EXPECT_VEC_NEAR(a, b, tol)                                                    \
    do {                                                                              \
        const ::spool::Vector3 va_ = (a), vb_ = (b);                                  \
        EXPECT_LE(glm::length(va_ - vb_), (tol)) << Show(va_) << " vs " << Show(vb_); \
    } while (0)

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        Physics::Install(rt);
        rt.time().fixedDeltaTime = 1.0f / 60;  // one physics step per frame
    }

    BoxCollider* AddBox(const std::string& name, const BoxPose& pose, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pose.position);
        go->transform()->SetEulerAngles(pose.euler);
        go->transform()->SetLocalScale(pose.scale);
        auto* box = go->AddComponent<BoxCollider>();
        box->center = pose.center;
        box->size = pose.size;
        box->isTrigger = trigger;
        return box;
    }

    /// A square of side 2 in the object's xy plane, centred on it, as two triangles.
    static std::shared_ptr<Mesh> Quad() {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "Quad";
        mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        return mesh;
    }

    MeshCollider* AddMesh(const std::string& name, std::shared_ptr<Mesh> mesh, const Vector3& position,
                          const Vector3& euler = Vector3(0), const Vector3& scale = Vector3(1)) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        go->transform()->SetLocalScale(scale);
        auto* collider = go->AddComponent<MeshCollider>();
        collider->sharedMesh = std::move(mesh);
        return collider;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }

    Runtime rt;
};

}  // namespace spool::testing
