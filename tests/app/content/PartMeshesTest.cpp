// Part meshes: their extent, faces, grid and names.
#include <gtest/gtest.h>

#include <algorithm>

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

namespace spool {
namespace {

TEST(PartMeshesTest, TheTowerFrameStandsOnTheBoardRoundAnOpeningTheStripsPassThrough) {
    auto mesh = PartMeshes::MakeTowerFrame();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, PartMeshes::kTowerMeshName);
    EXPECT_NEAR(mesh->bounds.max().z, 0, 1e-6f) << "its feet stand on the board";
    EXPECT_NEAR(mesh->bounds.min().z, -PartMeshes::kTowerHeight, 1e-6f);
    const float opening = PartMeshes::kTowerHalfSpan - PartMeshes::kTowerPostHalfWidth;
    EXPECT_GT(opening, 0.5f + 0.2f) << "a strip (half width 0.5) passes with room on both sides";
    const auto& triangles = mesh->subMeshes.at(0);
    ASSERT_FALSE(triangles.empty());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3& a = mesh->vertices[triangles[t]];
        const Vector3& b = mesh->vertices[triangles[t + 1]];
        const Vector3& c = mesh->vertices[triangles[t + 2]];
        // Nothing covers the opening: each triangle stays off it on one side or another.
        const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
        const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
        const bool offOpening = minX >= opening - 1e-5f || maxX <= -opening + 1e-5f ||
                                minY >= opening - 1e-5f || maxY <= -opening + 1e-5f;
        ASSERT_TRUE(offOpening) << "triangle " << t / 3;
        // The winding agrees with the normals, so the faces that show are the outer ones.
        const Vector3 winding = glm::cross(b - a, c - a);
        ASSERT_GT(glm::dot(winding, mesh->normals[triangles[t]]), 0) << "triangle " << t / 3;
        if (a.z == b.z && b.z == c.z && a.z == -PartMeshes::kTowerHeight) {
            ASSERT_LT(mesh->normals[triangles[t]].z, 0) << "the top looks at the camera";
        }
    }
}

}  // namespace
}  // namespace spool

namespace spool {
namespace {

TEST(PartMeshesTest, TheSpoolIsATapeRollFacingTheCameraWithAMarkThatShowsItTurning) {
    auto mesh = PartMeshes::MakeSpoolDisc();
    ASSERT_EQ(mesh->subMeshCount(), 2);
    EXPECT_NEAR(mesh->bounds.min().x, -1, 1e-5f);
    EXPECT_NEAR(mesh->bounds.max().y, 1, 1e-5f);
    EXPECT_NEAR(mesh->bounds.min().z, -0.2f, 1e-6f);
    EXPECT_NEAR(mesh->bounds.max().z, 0.2f, 1e-6f);
    // The tape's colour covers the face beyond the hub and the side; nothing of it lies on the
    // back or inside the hub.
    for (int index : mesh->subMeshes[0]) {
        const Vector3 v = mesh->vertices[index];
        const float radius = glm::length(Vector2(v.x, v.y));
        EXPECT_TRUE(std::abs(v.z + 0.2f) < 1e-6f || std::abs(radius - 1) < 1e-5f) << index;
        EXPECT_GE(radius, PartMeshes::kSpoolHub - 1e-5f) << index;
    }
    int markTriangles = 0;  // triangles of the other slot on the face, beyond the hub
    const auto& other = mesh->subMeshes[1];
    for (size_t i = 0; i < other.size(); i += 3) {
        const Vector3 a = mesh->vertices[other[i]], b = mesh->vertices[other[i + 1]], c = mesh->vertices[other[i + 2]];
        const Vector3 centre = (a + b + c) / 3.0f;
        markTriangles += std::abs(a.z + 0.2f) < 1e-6f && std::abs(b.z + 0.2f) < 1e-6f &&
                         std::abs(c.z + 0.2f) < 1e-6f && glm::length(Vector2(centre.x, centre.y)) > 0.4f;
    }
    EXPECT_GT(markTriangles, 0);
    // Every triangle is wound the way its normals point, so none is culled from the front.
    auto recomputed = *mesh;
    recomputed.RecalculateNormals();
    for (size_t v = 0; v < mesh->normals.size(); ++v)
        EXPECT_GT(glm::dot(recomputed.normals[v], mesh->normals[v]), 0.95f) << v;
}

TEST(PartMeshesTest, TheFlangeIsADiscBehindTheTapeWithItsEdgeFacingOutwards) {
    auto mesh = PartMeshes::MakeSpoolFlange();
    ASSERT_EQ(mesh->subMeshCount(), 2);
    EXPECT_NEAR(mesh->bounds.max().x, 1, 1e-5f);
    EXPECT_NEAR(mesh->bounds.min().z, 0, 1e-6f);
    EXPECT_GT(mesh->bounds.max().z, 0);
    auto recomputed = *mesh;
    recomputed.RecalculateNormals();
    for (size_t v = 0; v < mesh->normals.size(); ++v)
        EXPECT_GT(glm::dot(recomputed.normals[v], mesh->normals[v]), 0.95f) << v;
}

}  // namespace
}  // namespace spool
