// The reel's tail and marker meshes: where they lie against the spool, which way they face and
// the shape a player reads at arm's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/content/ReelMeshes.h"

namespace spool {
namespace {

/// Every triangle is wound the way its vertices' normals point, so neither culling nor lighting
/// turns a piece inside out.
void ExpectWoundAlongNormals(const Mesh& mesh) {
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<int>& t = mesh.subMeshes[size_t(s)];
        ASSERT_EQ(t.size() % 3, 0u);
        ASSERT_FALSE(t.empty()) << mesh.name << " sub-mesh " << s;
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = mesh.vertices[size_t(t[i])], b = mesh.vertices[size_t(t[i + 1])],
                          c = mesh.vertices[size_t(t[i + 2])];
            const Vector3 facing = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(facing, mesh.normals[size_t(t[i])]), 0)
                << mesh.name << " sub-mesh " << s << " triangle " << i / 3;
        }
    }
}

TEST(ReelMeshesTest, BothPiecesAreWoundTheWayTheyFace) {
    for (auto mesh : {ReelMeshes::MakeTail(), ReelMeshes::MakeMarker()}) {
        SCOPED_TRACE(mesh->name);
        ASSERT_EQ(mesh->subMeshCount(), 2);
        EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
        EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
        ExpectWoundAlongNormals(*mesh);
    }
}

TEST(ReelMeshesTest, TheTailIsAFlatTapeTrailingAlongTheRimEndingInARoundEnd) {
    auto mesh = ReelMeshes::MakeTail();
    // The tail's origin sits on the rim along its slide; the tape leaves it along the rim's
    // clockwise tangent there, across the slide.
    const Vector2 outwards =
        glm::normalize(Vector2(ReelMeshes::kTailDirectionX, ReelMeshes::kTailDirectionY));
    const Vector2 along(outwards.y, -outwards.x);
    EXPECT_LT(along.y, 0) << "it hangs down";
    const Vector2 across(-along.y, along.x);
    const float half = ReelMeshes::kTailWidth / 2;
    const Vector2 middle = across * ReelMeshes::kTailOffset;  // the tape's middle line, off the rim
    EXPECT_GT(ReelMeshes::kTailOffset, 0) << "outside the rim";
    EXPECT_LT(ReelMeshes::kTailOffset, half) << "touching the rim";
    const Vector2 capCentre = middle + along * (ReelMeshes::kTailReach - half);
    float reach = -1e9f, back = 1e9f;
    for (size_t v = 0; v < mesh->vertices.size(); ++v) {
        const Vector3 p = mesh->vertices[v];
        const Vector2 flat(p.x, p.y);
        const float s = glm::dot(flat, along), t = glm::dot(flat - middle, across);
        reach = std::max(reach, s);
        back = std::min(back, s);
        // Never wider than the tape, and past the straight run only inside the rounded end.
        EXPECT_LE(std::abs(t), half + 1e-5f) << v;
        if (s > ReelMeshes::kTailReach - half + 1e-4f) {
            EXPECT_LE(glm::length(flat - capCentre), half + 1e-5f) << v;
        }
        // The face lies on one plane towards the camera; only the side wall goes back from it.
        EXPECT_GE(p.z, -1e-6f) << v;
        EXPECT_LE(p.z, ReelMeshes::kTailThickness + 1e-6f) << v;
    }
    EXPECT_NEAR(reach, ReelMeshes::kTailReach, 1e-4f);
    EXPECT_NEAR(back, -ReelMeshes::kTailTuck, 1e-4f);
    for (int i : mesh->subMeshes[0]) {
        EXPECT_EQ(mesh->vertices[size_t(i)].z, 0.0f);
        EXPECT_EQ(mesh->normals[size_t(i)], Vector3(0, 0, -1));
    }
    // The edge line runs along both sides and round the end: every face vertex on the outline
    // has v at 0 or 1, the tape's middle 0.5.
    for (int i : mesh->subMeshes[0]) {
        const Vector3 p = mesh->vertices[size_t(i)];
        const Vector2 flat(p.x, p.y);
        const bool onSide = std::abs(std::abs(glm::dot(flat - middle, across)) - half) < 1e-4f;
        const bool onEnd =
            std::abs(glm::length(flat - capCentre) - half) < 1e-4f && glm::dot(flat - capCentre, along) > 0;
        const float v = mesh->uv[size_t(i)].y;
        if (onSide || onEnd) {
            EXPECT_TRUE(v == 0 || v == 1) << i;
        }
        if (glm::length(flat - capCentre) < 1e-4f) {
            EXPECT_EQ(v, 0.5f);
        }
    }
}

TEST(ReelMeshesTest, TheMarkerStandsOverTheFlangeRimClearOfAFullSpool) {
    auto mesh = ReelMeshes::MakeMarker();
    // The spool's wound tape reaches radius 0.9 when a regular level is wound (body scale 1).
    constexpr float kFullTape = 0.9f;
    float top = -1e9f, tip = 1e9f, halfWidth = 0;
    for (const Vector3& p : mesh->vertices) {
        top = std::max(top, p.y);
        tip = std::min(tip, p.y);
        halfWidth = std::max(halfWidth, std::abs(p.x));
    }
    EXPECT_GT(top, ReelMeshes::kFlangeRadius + 0.1f) << "seen over the rim";
    EXPECT_LT(tip, ReelMeshes::kFlangeRadius - 0.2f) << "points in across the rim";
    EXPECT_GT(tip, kFullTape) << "hidden by a full spool";
    EXPECT_LT(halfWidth, 0.3f) << "a small tab, not a band";
    // In front of the flange face (z = 0.3), its dark outline just behind the light face.
    for (int i : mesh->subMeshes[0]) EXPECT_FLOAT_EQ(mesh->vertices[size_t(i)].z, ReelMeshes::kMarkerDepth);
    for (int i : mesh->subMeshes[1]) {
        EXPECT_GT(mesh->vertices[size_t(i)].z, ReelMeshes::kMarkerDepth);
        EXPECT_LT(mesh->vertices[size_t(i)].z, 0.3f);
    }
}

}  // namespace
}  // namespace spool
