// Part meshes: their extent, faces, grid, ends, creases and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Scripts/Line.h"
#include "app/content/PartMeshes.h"
#include "platform/render/Material.h"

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

TEST(PartMeshesTest, TheGridIsFineAlongTheStripAndAcrossItOnlyWhereColumnsSlant) {
    // Bends, twists and the peel's curve move a point by its place along the strip, so a part
    // whose columns stand square needs only its edges and its middle across; slanted columns
    // near a turned crease need rows 0.1 apart, or a cell would span a moving bend.
    const PartEnd crease{PartEnd::Kind::Crease, 45};
    struct Case {
        PartShape shape;
        int rowsAcross;
    } cases[] = {{{}, 2}, {{crease, {}}, 10}};
    for (const Case& c : cases) {
        auto mesh = PartMeshes::Make(1, c.shape);
        std::set<float> rows;
        int faceVertices = 0;
        for (const Vector3& v : mesh->vertices)
            if (std::abs(v.z + 0.05f) < 1e-6f) {
                ++faceVertices;
                rows.insert(std::round(v.y * 1000) / 1000);
            }
        EXPECT_GE(rows.size(), static_cast<size_t>(c.rowsAcross + 1)) << PartMeshes::NameOf(1, c.shape);
        if (c.shape == PartShape{}) {
            EXPECT_EQ(rows.size(), 3u) << "the edges and the middle only";
        }
        // Columns 0.05 along: at least 21 on the face, every one with each row's vertex.
        EXPECT_GE(faceVertices, 21 * (c.rowsAcross + 1)) << PartMeshes::NameOf(1, c.shape);
    }
    EXPECT_EQ(PartMeshes::Make(1)->subMeshes[0].size(), static_cast<size_t>(20 * 2 * 6));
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

namespace spool {
namespace {

constexpr float kR = PartMeshes::kEndRadius;
const PartEnd kSquare{}, kJoin{PartEnd::Kind::Join, 0}, kRound{PartEnd::Kind::Round, 0};
PartEnd Crease(int degrees) {
    return {PartEnd::Kind::Crease, degrees};
}

float Area2(const Vector3& a, const Vector3& b, const Vector3& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// Indices of the vertices on the face's outline: those on an edge used by one face triangle.
std::set<int> FaceOutline(const Mesh& mesh) {
    std::map<std::pair<int, int>, int> uses;
    const auto& face = mesh.subMeshes[0];
    for (size_t t = 0; t < face.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = face[t + k], b = face[t + (k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    std::set<int> out;
    for (const auto& [edge, count] : uses)
        if (count == 1) out.insert({edge.first, edge.second});
    return out;
}

struct ShapeCase {
    int length;
    PartShape shape;
};

const ShapeCase kShapes[] = {
    {1, {kSquare, kSquare}},        {3, {kJoin, kJoin}},         {1, {kRound, kJoin}},
    {2, {kRound, kRound}},          {4, {kRound, Crease(45)}},   {3, {Crease(-45), kRound}},
    {5, {Crease(-30), Crease(30)}}, {4, {Crease(45), Crease(45)}}, {2, {Crease(30), kRound}},
};

TEST(PartMeshesTest, EveryShapeFillsItsOutlineOnceWithTheFaceUpAndTheBackDown) {
    for (const ShapeCase& c : kShapes) {
        auto mesh = PartMeshes::Make(c.length, c.shape);
        ASSERT_NE(mesh, nullptr) << PartMeshes::NameOf(c.length, c.shape);
        const std::string name = mesh->name;
        const float rounded = (2 - 3.14159265f / 2) * kR * kR;  // what two rounded corners cut off
        const float expected = static_cast<float>(c.length) - rounded * ((c.shape.start == kRound) + (c.shape.end == kRound));
        for (int subMesh : {0, 1}) {
            float area = 0;
            const auto& tris = mesh->subMeshes[subMesh];
            for (size_t t = 0; t < tris.size(); t += 3) {
                const Vector3 &a = mesh->vertices[tris[t]], &b = mesh->vertices[tris[t + 1]], &cc = mesh->vertices[tris[t + 2]];
                const float z = subMesh == 0 ? -PartMeshes::kThickness : 0.0f;
                if (a.z != z || b.z != z || cc.z != z) continue;  // the walls
                const float signedArea = Area2(a, b, cc) / 2;
                // Seen from the camera (−z) the face is wound one way, the back the other.
                EXPECT_TRUE(subMesh == 0 ? signedArea < 0 : signedArea > 0) << name << " triangle " << t / 3;
                area += std::abs(signedArea);
            }
            // The polygonal arcs lie a little inside the true ones.
            EXPECT_NEAR(area, expected, 0.004f) << name << " sub-mesh " << subMesh;
        }
        EXPECT_NEAR(mesh->bounds.min().x, 0, 1e-5f) << name;
        EXPECT_NEAR(mesh->bounds.max().x, static_cast<float>(c.length), 1e-5f) << name;
        EXPECT_NEAR(mesh->bounds.min().z, -PartMeshes::kThickness, 1e-6f) << name;
        // Recomputed normals (the deformation recomputes them) agree with the written ones.
        auto recomputed = *mesh;
        recomputed.RecalculateNormals();
        for (size_t v = 0; v < mesh->normals.size(); ++v)
            ASSERT_GT(glm::dot(recomputed.normals[v], mesh->normals[v]), 0.7f) << name << " vertex " << v;
    }
}

TEST(PartMeshesTest, AFreeEndsOutlineFollowsItsArcsAndAJoinStaysStraightAndOpen) {
    auto mesh = PartMeshes::Make(2, {kRound, kJoin});
    ASSERT_NE(mesh, nullptr);
    int onArcs = 0;
    for (int v : FaceOutline(*mesh)) {
        const Vector3 p = mesh->vertices[v];
        if (p.x < kR - 1e-5f && std::abs(p.y) > 0.5f - kR + 1e-5f) {
            // The corners of the free end: on a circle of the end radius round the corner's
            // centre, or where the grid crosses a segment of it, within the segment's sagitta.
            const Vector2 centre{kR, p.y > 0 ? 0.5f - kR : -0.5f + kR};
            const float sagitta = kR * (1 - std::cos(3.14159265f / 4 / PartMeshes::kEndSegments));
            const float r = glm::length(Vector2(p.x, p.y) - centre);
            EXPECT_TRUE(r <= kR + 1e-5f && r >= kR - sagitta - 1e-5f) << p.x << ", " << p.y << ": " << r;
            ++onArcs;
        } else {
            EXPECT_TRUE(std::abs(std::abs(p.y) - 0.5f) < 1e-6f || std::abs(p.x - 2) < 1e-6f || std::abs(p.x) < 1e-6f)
                << p.x << ", " << p.y;
        }
        // The edge line (uv.y near 0) runs round the free outline but not across the join.
        const bool acrossJoin = std::abs(p.x - 2) < 1e-6f && std::abs(p.y) < 0.5f - 1e-6f;
        if (acrossJoin)
            EXPECT_GT(mesh->uv[v].y, 0.04f) << p.y;
        else
            EXPECT_NEAR(mesh->uv[v].y, 0, 1e-5f) << p.x << ", " << p.y;
    }
    EXPECT_GE(onArcs, 2 * PartMeshes::kEndSegments) << "both corners are finely round";
    // No wall stands on the join, where the next part continues the tape; the free end has one.
    bool wallAtFreeEnd = false;
    const auto& walls = mesh->subMeshes[1];
    for (size_t t = 0; t < walls.size(); t += 3) {
        const Vector3 &a = mesh->vertices[walls[t]], &b = mesh->vertices[walls[t + 1]], &c = mesh->vertices[walls[t + 2]];
        EXPECT_FALSE(std::abs(a.x - 2) < 1e-6f && std::abs(b.x - 2) < 1e-6f && std::abs(c.x - 2) < 1e-6f);
        wallAtFreeEnd |= a.z != b.z && std::abs(mesh->normals[walls[t]].x + 1) < 0.01f;
    }
    EXPECT_TRUE(wallAtFreeEnd);
}

TEST(PartMeshesTest, ATurnedCreaseLiesOnARowOfVerticesThatBothNeighboursShareAtTheirJoin) {
    for (int degrees : {45, -45, 30, -30}) {
        const float slope = std::tan(static_cast<float>(degrees) * 3.14159265f / 180);
        auto inner = PartMeshes::Make(4, {kRound, Crease(degrees)});
        auto outer = PartMeshes::Make(3, {Crease(degrees), kRound});
        ASSERT_NE(inner, nullptr);
        ASSERT_NE(outer, nullptr);
        // Lines parallel to the crease, 0.05 apart along the strip, each carrying a vertex on
        // every row the line crosses: the bend folds along straight rows of vertices.
        for (float offset : {0.0f, 0.05f, 0.1f, 0.15f}) {
            int on = 0;
            for (const Vector3& p : outer->vertices) on += std::abs(p.x - (offset + p.y * slope)) < 1e-4f && p.z == 0;
            const float rowsCrossed = offset >= 0.5f * std::abs(slope) ? 11 : 6;
            EXPECT_GE(on, rowsCrossed) << degrees << "° at " << offset;
        }
        // Where the two parts meet (x = 4 on the inner, 0 on the outer) their vertices coincide.
        auto joinOf = [](const Mesh& mesh, float x) {
            std::set<std::pair<long, long>> out;
            for (const Vector3& p : mesh.vertices)
                if (std::abs(p.x - x) < 1e-6f) out.insert({std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)});
            return out;
        };
        EXPECT_EQ(joinOf(*inner, 4), joinOf(*outer, 0)) << degrees;
    }
}

TEST(PartMeshesTest, NamesCarryTheShapeWithTheLengthAsTheirOnlyDigits) {
    for (const ShapeCase& c : kShapes) {
        const std::string name = PartMeshes::NameOf(c.length, c.shape);
        PartShape read;
        EXPECT_EQ(PartMeshes::LengthOf(name, &read), c.length) << name;
        EXPECT_EQ(read, c.shape) << name;
        EXPECT_EQ(Line::DigitRunSum(name), c.length) << name;
        EXPECT_EQ(PartMeshes::MakeNamed(name)->name, name);
    }
    EXPECT_EQ(PartMeshes::NameOf(12, {Crease(-45), kRound}), "Part12-creaseMinusXLV-round");
    EXPECT_EQ(PartMeshes::NameOf(3), "Part3");
    for (const char* bad : {"Part3-round", "Part3-round-", "Part3-square-square", "Part3-creasePlusXC-round",
                            "Part3-creasePlus-round", "Part13-round-join", "Part3-round-join-join", "Part3-ROUND-join"})
        EXPECT_EQ(PartMeshes::MakeNamed(bad), nullptr) << bad;
    EXPECT_EQ(PartMeshes::Make(3, {Crease(90), kRound}), nullptr);
    EXPECT_EQ(PartMeshes::Make(3, {Crease(0), kRound}), nullptr);
}

TEST(PartMeshesTest, TheLibraryMakesAShapedPartOnFirstUseAndKeepsIt) {
    AssetLibrary library;
    PartMeshes::Register(library);
    auto made = library.Find<Mesh>("Part2-round-join");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(library.Find<Mesh>("Part2-round-join"), made) << "one mesh for every part of that shape";
    EXPECT_EQ(library.Find<Mesh>("Part2-rounded-join"), nullptr);
    EXPECT_EQ(library.Find<Material>("Part2-round-join"), nullptr) << "only meshes are made";
}

TEST(PartMeshesTest, TheFoldMarksDashesRunAlongTheCrease) {
    auto mark = PartMeshes::MakeFoldMark();
    // The dashed shader cuts stripes along u: u must follow the crease (the bend's z).
    for (size_t v = 0; v < mark->vertices.size(); ++v)
        EXPECT_NEAR(mark->uv[v].x, mark->vertices[v].z + 0.5f, 1e-5f) << v;
}

}  // namespace
}  // namespace spool
