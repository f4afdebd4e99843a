/*
 * Logs the world centre and the size of the mesh on the same object, and drops an empty marker
 * object at that centre. Without a mesh it only warns and creates nothing.
 */
#include "Scripts/TESTPartPos.h"

#include <cstdio>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

namespace {

std::string Vector(const Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}

}  // namespace

GameObject* TESTPartPos::ShowCenter() {
    meshFilter = GetComponent<MeshFilter>();
    if (!meshFilter || !meshFilter->sharedMesh()) {
        Log::Warning("TESTPartPos: " + gameObject()->name + " has no mesh");
        return nullptr;
    }
    // Mesh bounds are in local space, so the centre must go through the transform to become a
    // world position.
    const Bounds bounds = meshFilter->sharedMesh()->bounds;
    const Vector3 centre = transform()->TransformPoint(bounds.center);
    Log::Info("Center: " + Vector(centre));
    // Extents are half sizes, hence the doubling. The object's scale is not applied to this
    // figure.
    Log::Info("Size: " + Vector(bounds.extents * 2.0f));
    GameObject* marker = GameObject::Create("Center");
    marker->transform()->SetPosition(centre);
    return marker;
}

void TESTPartPos::describe(Fields& f) {
    f("meshFilter", meshFilter);
}

}  // namespace spool
