// The reel: fullness per wound strip, the twist pool, the tail and the shell.
#include <gtest/gtest.h>

#include <memory>

#include "Scripts/Reel.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace spool {
namespace {

class ReelTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* root = GameObject::Create("Reel");
        reel = root->AddComponent<Reel>();
        body = GameObject::Create("Body", root->transform());
        body->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
        body->transform()->SetLocalScale({0.1f, 0.1f, 1});
        shell = GameObject::Create("Shell", root->transform());
        shell->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
        tail = GameObject::Create("Tail", root->transform());
        tail->AddComponent<MeshRenderer>()->SetSharedMaterials(
            {std::make_shared<Material>(), std::make_shared<Material>(), std::make_shared<Material>()});
        reel->myReel = body;
        reel->fakeWinding = shell->transform();
        reel->Tail = tail;
        rt.Step(1.0f / 60);  // first frame: tail positions and renderers
    }
    TwistDeformer* AddTwist(const char* name) {
        auto* twist = GameObject::Create(name, reel->transform())->AddComponent<TwistDeformer>();
        twist->endAngle = -90;
        twist->factor = 1;
        reel->twists.push_back(twist);
        return twist;
    }

    Runtime rt;
    Reel* reel = nullptr;
    GameObject* body = nullptr;
    GameObject* shell = nullptr;
    GameObject* tail = nullptr;
};

TEST_F(ReelTest, TheBodyReachesTheTargetScaleWithTheLastStripOfALevel) {
    struct Case {
        int strips;
        float target;
    };
    for (const Case c : {Case{1, 1.0f}, Case{3, 1.0f}, Case{4, 1.5f}, Case{7, 1.5f}}) {
        reel->reelTargetScale = c.target;
        reel->increment = 1.0f / static_cast<float>(c.strips);
        reel->woundAmount = 0;
        for (int k = 1; k <= c.strips; ++k) {
            const float scale = reel->NextWoundScale();
            EXPECT_NEAR(
                scale, (c.target - 0.1f) * static_cast<float>(k) / static_cast<float>(c.strips) + 0.1f, 1e-5f)
                << k << " of " << c.strips;
            ++reel->woundAmount;
        }
        EXPECT_NEAR(reel->NextWoundScale() - (c.target - 0.1f) / static_cast<float>(c.strips), c.target,
                    1e-5f);
    }
}

TEST_F(ReelTest, ThePoolHandsOutItsTwistsInTurnReset) {
    TwistDeformer* a = AddTwist("A");
    TwistDeformer* b = AddTwist("B");
    EXPECT_EQ(reel->GetTwist(), a);
    EXPECT_EQ(reel->GetTwist(), b);  // two strips in flight get two twists
    EXPECT_EQ(reel->GetTwist(), a);
    EXPECT_FLOAT_EQ(a->endAngle, 90);
    EXPECT_FLOAT_EQ(a->factor, 0);
    EXPECT_FLOAT_EQ(b->endAngle, 90);
    EXPECT_EQ(reel->twists.front().get(), b);
}

TEST_F(ReelTest, AnEmptyPoolGivesNothingAndFailsValidation) {
    EXPECT_EQ(reel->GetTwist(), nullptr);
    EXPECT_NE(reel->Validate().find("twists"), std::string::npos);
    AddTwist("A");
    EXPECT_EQ(reel->Validate(), "");
}

TEST_F(ReelTest, AStripMeetsTheRollJustOutsideItsTapeAndNeverInsideTheHub) {
    reel->hubRadius = 0.2f;
    reel->radiusPerScale = 0.9f;
    reel->windDepth = -0.25f;
    body->transform()->SetLocalPosition({3, 1, 0});
    struct Case {
        float scale, radius;
    };
    // The tape's thickness (0.03) keeps the strip clear of the roll; an empty roll is the hub.
    for (const Case c : {Case{0.1f, 0.23f}, Case{1.0f, 0.93f}, Case{1.5f, 1.38f}}) {
        EXPECT_NEAR(reel->WindRadius(c.scale), c.radius, 1e-5f) << c.scale;
        const Vector3 entry = reel->WindEntry(c.scale);
        EXPECT_NEAR(entry.x, 3 + c.radius, 1e-5f) << c.scale;
        EXPECT_NEAR(entry.y, 1, 1e-5f) << c.scale;
        EXPECT_NEAR(entry.z, -0.25f, 1e-5f) << c.scale;
    }
}

TEST_F(ReelTest, TheWrapPoolHandsOutItsBendsInTurnDoingNothing) {
    AddTwist("A");
    EXPECT_EQ(reel->GetWrap(), nullptr);  // without a wrap the strip still winds, straight up
    auto* a = GameObject::Create("Wrap A", reel->transform())->AddComponent<BendDeformer>();
    auto* b = GameObject::Create("Wrap B", reel->transform())->AddComponent<BendDeformer>();
    reel->wraps = {a, b};
    a->factor = 1;
    EXPECT_EQ(reel->GetWrap(), a);
    EXPECT_FLOAT_EQ(a->factor, 0);
    EXPECT_EQ(reel->GetWrap(), b);
    EXPECT_EQ(reel->Validate(), "");
    reel->wraps.push_back(nullptr);
    EXPECT_NE(reel->Validate().find("wraps[2]"), std::string::npos);
    reel->wraps.pop_back();
    reel->hubRadius = 0;
    EXPECT_NE(reel->Validate().find("hubRadius"), std::string::npos);
}

TEST_F(ReelTest, TheTailSlidesWithTheFullnessClampedToItsEnds) {
    struct Case {
        float bodyScale, fraction;
    };
    for (const Case c : {Case{0.05f, 0}, Case{0.1f, 0}, Case{0.55f, 0.5f}, Case{1.0f, 1}, Case{1.5f, 1}}) {
        body->transform()->SetLocalScale({c.bodyScale, c.bodyScale, 1});
        reel->UpdateTailData();
        const Vector3 expected = reel->startTailPos + (reel->endTailPos - reel->startTailPos) * c.fraction;
        const Vector3 at = tail->transform()->localPosition();
        EXPECT_NEAR(at.x, expected.x, 1e-5f) << c.bodyScale;
        EXPECT_NEAR(at.z, expected.z, 1e-5f) << c.bodyScale;
    }
}

TEST_F(ReelTest, TheTailTakesTheShellColourOnItsFirstTwoMaterialsOnly) {
    const Color green{0, 1, 0, 1};
    reel->ChangeWindColor(green);
    reel->UpdateTailData();
    auto* renderer = tail->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterials()[0]->color, green);
    EXPECT_EQ(renderer->sharedMaterials()[1]->color, green);
    EXPECT_EQ(renderer->sharedMaterials()[2]->color, Color::White());
}

TEST_F(ReelTest, ChangingTheBodyColourLeavesTheSharedMaterialAlone) {
    auto shared = body->GetComponent<MeshRenderer>()->sharedMaterials()[0];
    reel->ChangeReelColor({1, 0, 0, 1});
    EXPECT_EQ(shared->color, Color::White());
    EXPECT_EQ(body->GetComponent<MeshRenderer>()->sharedMaterials()[0]->color, Color(1, 0, 0, 1));
}

TEST_F(ReelTest, FirstFrameSetsTheTailToItsEmptyPlace) {
    EXPECT_EQ(reel->startTailPos, Vector3(0.16f, 0.5f, 0.16f));
    EXPECT_EQ(reel->endTailPos, Vector3(1.54f, 0.5f, 1.24f));
    EXPECT_EQ(tail->transform()->localPosition(), reel->startTailPos);
    EXPECT_TRUE(reel->tailMesh);
    EXPECT_TRUE(reel->FakeWindingMesh);
}

TEST_F(ReelTest, APieceThatCarriesItsMeshOnAChildIsColouredThere) {
    GameObject* root = GameObject::Create("Reel2");
    auto* second = root->AddComponent<Reel>();
    GameObject* pivot = GameObject::Create("Body", root->transform());
    GameObject* drawn = GameObject::Create("Body Mesh", pivot->transform());
    drawn->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
    second->myReel = pivot;
    rt.Step(1.0f / 60);
    ASSERT_EQ(second->ReelMesh.get(), drawn->GetComponent<MeshRenderer>());
    second->ChangeReelColor({0, 0, 1, 1});
    EXPECT_EQ(drawn->GetComponent<MeshRenderer>()->sharedMaterials()[0]->color, Color(0, 0, 1, 1));
}

TEST_F(ReelTest, TheShellJustCoversTheBody) {
    body->transform()->SetLocalScale({0.7f, 0.7f, 1});
    reel->UpdateWindScale();
    const Vector3 s = shell->transform()->localScale();
    EXPECT_NEAR(s.x, 0.71f, 1e-6f);
    EXPECT_NEAR(s.z, 1.01f, 1e-6f);
}

}  // namespace
}  // namespace spool
