// Part meshes: their extent, faces, grid and names.
#include <gtest/gtest.h>

#include "Scripts/Line.h"
#include "app/content/PartMeshes.h"

namespace spool {
namespace {

TEST(PartMeshesTest, APartSpansItsLengthTheStripWidthAndItsThickness) {
    for (int length : {1, 3, 12}) {
        auto mesh = PartMeshes::Make(length);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->bounds.min(), Vector3(0, -0.5f, -0.05f)) << length;
        EXPECT_NEAR(mesh->bounds.max().x, static_cast<float>(length), 1e-5f);
        EXPECT_NEAR(mesh->bounds.max().y, 0.5f, 1e-6f);
        EXPECT_NEAR(mesh->bounds.max().z, 0.0f, 1e-6f);
        // The game reads the length back from the name's only digits.
        EXPECT_EQ(Line::DigitRunSum(mesh->name), length);
        EXPECT_EQ(PartMeshes::LengthOf(mesh->name), length);
    }
    EXPECT_EQ(PartMeshes::Make(0), nullptr);
    EXPECT_EQ(PartMeshes::Make(13), nullptr);
    EXPECT_EQ(PartMeshes::LengthOf("Part13"), 0);
}

TEST(PartMeshesTest, TheFaceLooksAtTheCameraAndTheBackLiesOnTheBoard) {
    auto mesh = PartMeshes::Make(2);
    ASSERT_EQ(mesh->subMeshCount(), 2);
    auto normalsOf = [&](int subMesh, float z) {
        int count = 0;
        for (int index : mesh->subMeshes[subMesh]) {
            const Vector3& v = mesh->vertices[index];
            // Inside the outline (the side walls share the back's sub-mesh and its edges).
            if (std::abs(v.z - z) > 1e-6f || std::abs(v.y) > 0.49f || v.x < 0.01f || v.x > 1.99f) continue;
            // The face (z = −0.05) looks towards −z, the camera; the back towards the board.
            EXPECT_NEAR(mesh->normals[index].z, z < 0 ? -1.0f : 1.0f, 1e-6f);
            ++count;
        }
        return count;
    };
    EXPECT_GT(normalsOf(0, -0.05f), 0);
    EXPECT_GT(normalsOf(1, 0.0f), 0);
    for (int index : mesh->subMeshes[0]) EXPECT_NEAR(mesh->vertices[index].z, -0.05f, 1e-6f);
    // Recomputed normals (the deformation recomputes them) agree with the written ones.
    auto recomputed = *mesh;
    recomputed.RecalculateNormals();
    for (int index : mesh->subMeshes[0]) EXPECT_NEAR(recomputed.normals[index].z, -1.0f, 1e-5f);
}

TEST(PartMeshesTest, TheGridIsFineAlongTheStripAndAcrossIt) {
    auto mesh = PartMeshes::Make(1);
    int faceVertices = 0;
    for (const Vector3& v : mesh->vertices)
        if (std::abs(v.z + 0.05f) < 1e-6f && std::abs(v.y) < 0.5f - 1e-4f) ++faceVertices;
    // Interior rows across (9 of 11) times columns along (21), on the face and the walls' edges.
    EXPECT_GE(faceVertices, 9 * 21);
    EXPECT_EQ(mesh->subMeshes[0].size(), static_cast<size_t>(20 * 10 * 6));
}

}  // namespace
}  // namespace spool
