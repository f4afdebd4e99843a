// Built strips as tape: a turned crease folds along a straight edge, and neighbouring parts
// meet without a gap, folded or flat.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/render/MeshFilter.h"
#include "tests/app/content/StripTestSupport.h"

namespace spool::testing {
namespace {

Vector2 Flat(const Vector3& v) {
    return math::Normalized(Vector2(v.x, v.y));
}

bool IsJoin(const PartEnd& end) {
    return end.kind == PartEnd::Kind::Join || end.kind == PartEnd::Kind::Crease;
}

/// How far `point` lies from the nearest edge of `part`'s triangles as deformed (`world`): a
/// join vertex on a neighbour's edge leaves no crack, whether or not a vertex lies there too.
float DistanceToEdges(Deformable& part, const std::vector<Vector3>& world, const Vector3& point) {
    float best = 1e9f;
    for (const auto& triangles : part.GetMesh()->subMeshes)
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                const Vector3 a = world[triangles[t + k]], ab = world[triangles[t + (k + 1) % 3]] - a;
                const float lengthSquared = glm::dot(ab, ab);
                const float u = lengthSquared > 0 ? std::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
                best = std::min(best, math::Distance(a + ab * u, point));
            }
    return best;
}

class StripTapeTest : public StripTest {
protected:
    /// How far the fold's outer edge reaches beyond the crease along the crease's normal, at
    /// every hundredth of a unit along the crease: the outline the tape's triangles draw there
    /// (a chord across the bend shows as a notch in it).
    static std::vector<float> CreaseEdge(GameObject* strip, BendDeformer& bend) {
        const Vector3 at = bend.Axis()->position();
        const Vector2 along = Flat(bend.transform()->forward()), out = Flat(bend.transform()->right());
        // t from −0.3 to 0.3: where the crease's whole bent stretch lies inside the strip.
        constexpr int kSamples = 61;
        std::vector<float> reach(kSamples, -1e9f);
        for (Deformable* part : Parts(strip)) {
            const std::vector<Vector3> world = DeformedWorld(part);
            auto place = [&](int v) {
                const Vector2 d{world[v].x - at.x, world[v].y - at.y};
                return Vector2(glm::dot(d, along), glm::dot(d, out));
            };
            for (const auto& triangles : part->GetMesh()->subMeshes)
                for (size_t t = 0; t < triangles.size(); t += 3)
                    for (int k = 0; k < 3; ++k) {
                        Vector2 p = place(triangles[t + k]), q = place(triangles[t + (k + 1) % 3]);
                        if (p.x > q.x) std::swap(p, q);
                        for (int i = 0; i < kSamples; ++i) {
                            const float ti = -0.3f + 0.01f * static_cast<float>(i);
                            if (ti < p.x || ti > q.x || q.x - p.x < 1e-6f) continue;
                            reach[i] = std::max(reach[i], p.y + (q.y - p.y) * (ti - p.x) / (q.x - p.x));
                        }
                    }
        }
        return reach;
    }
};

TEST_F(StripTapeTest, ATurnedCreaseFoldsAlongAStraightEdgeAtRestAndMidFold) {
    struct Case {
        const char* label;
        StripSpec spec;
    };
    const Case cases[] = {{"45° right", Spec(4, {{3, -45}})},
                          {"30° left", Spec(3, {}, {{2, 30}})},
                          {"45° on the left", Spec(4, {}, {{2, 45}})}};
    for (const Case& c : cases) {
        GameObject* strip = Place(c.spec);
        ASSERT_NE(strip, nullptr) << c.label;
        auto* bend = strip->GetComponentInChildren<BendDeformer>();
        ASSERT_NE(bend, nullptr) << c.label;
        // At rest (a half turn over the narrow crease) and while it rolls open (the angle
        // falling as the bent stretch widens), the apex of the bend is one straight line.
        for (auto [angle, top] : {std::pair{180.0f, bend->top.value()}, std::pair{150.0f, 0.5f}}) {
            bend->angle = angle;
            bend->top = top;
            const std::vector<float> reach = CreaseEdge(strip, *bend);
            const auto [lo, hi] = std::minmax_element(reach.begin(), reach.end());
            EXPECT_GT(*lo, 0) << c.label << " " << angle << "°: every stretch of the crease has tape beyond it";
            EXPECT_LT(*hi - *lo, 0.005f) << c.label << " " << angle << "°: the crease's edge is ragged";
        }
        DestroyImmediate(strip);
    }
}

TEST_F(StripTapeTest, NeighbouringPartsShareTheirJoinFoldedAndFlat) {
    const StripSpec shapes[] = {Spec(3, {{2}, {1}}, {{3}}), Spec(4, {{3, -45}}), Spec(4, {{2, 20}, {2, -45}}),
                                Spec(3, {}, {{2, 30}, {1}})};
    for (const StripSpec& spec : shapes) {
        GameObject* strip = Place(spec);
        ASSERT_NE(strip, nullptr);
        for (bool folded : {true, false}) {
            if (!folded) {
                auto hinges = MovingHinges(strip);
                for (auto it = hinges.rbegin(); it != hinges.rend(); ++it) SetFolded(*it, false);
            }
            const auto parts = Parts(strip);
            std::vector<std::vector<Vector3>> world;
            for (Deformable* part : parts) world.push_back(DeformedWorld(part));
            int joined = 0;
            for (size_t i = 0; i < parts.size(); ++i) {
                const Mesh& source = *parts[i]->GetOriginalMesh();
                PartShape shape;
                const int length = PartMeshes::LengthOf(source.name, &shape);
                ASSERT_GT(length, 0) << source.name;
                for (size_t v = 0; v < source.vertices.size(); ++v) {
                    const float x = source.vertices[v].x;
                    const bool atJoin = (x == 0 && IsJoin(shape.start)) ||
                                        (x == static_cast<float>(length) && IsJoin(shape.end));
                    if (!atJoin) continue;
                    // On a neighbour's join edge: no crack for the board to show through. A part
                    // whose columns stand square has fewer rows than one with a turned crease,
                    // so the point may lie between two of the neighbour's join vertices.
                    float nearest = 1e9f;
                    for (size_t j = 0; j < parts.size(); ++j)
                        if (j != i) nearest = std::min(nearest, DistanceToEdges(*parts[j], world[j], world[i][v]));
                    ASSERT_LT(nearest, 1e-4f) << source.name << (folded ? " folded" : " flat") << " vertex " << v;
                    ++joined;
                }
            }
            EXPECT_GT(joined, 0);
        }
        DestroyImmediate(strip);
    }
}

TEST_F(StripTapeTest, AStripsFreeEndsAreRoundAndItsJoinsStraight) {
    GameObject* strip = Place(Spec(3, {{2}, {1}}, {{2, 30}}));
    ASSERT_NE(strip, nullptr);
    auto name = [&](const char* part) {
        return strip->transform()->Find(part)->GetComponent<MeshFilter>()->sharedMesh()->name;
    };
    EXPECT_EQ(name("Root"), "Part3-creaseMinusXXX-join");
    EXPECT_EQ(name("PartR0"), "Part2-join-join");
    EXPECT_EQ(name("PartR1"), "Part1-join-round");
    EXPECT_EQ(name("PartL0"), "Part2-round-creaseMinusXXX");
    EXPECT_EQ(PartMeshes::LengthOf(name("PartL0")), 2) << "the flight still reads the length";
}

}  // namespace
}  // namespace spool::testing
