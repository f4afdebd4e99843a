// A point detector notes its own position the first time a hinge collider comes in after it
// was armed, and nothing before.
#include "Scripts/PointDetector.h"
#include "TowerTestScene.h"

namespace spool::towertest {
namespace {

TEST_F(TowerTest, APointDetectorRecordsItsPositionOnceAfterArmingAndNeverBefore) {
    struct Case {
        const char* name;
        bool armed;
        const char* tag;
        bool detected;
        Vector2 position;
    };
    const Case cases[] = {
        {"never armed", false, "PivotCollider", true, {0, 0}},
        {"armed, a hinge collider comes in", true, "PivotCollider", true, {3, 4}},
        {"armed, another collider comes in", true, "Untagged", false, {0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClearBoard();
        TestStrip& a = AddStrip("A");
        a.collider->tag = k.tag;
        GameObject* object = GameObject::Create("Detector");
        object->transform()->SetPosition({3, 4, 0});
        object->AddComponent<BoxCollider>()->isTrigger = true;
        auto* detector = object->AddComponent<PointDetector>();
        if (k.armed) detector->DefaultDetector();
        Frames(1);
        a.hinge->transform()->SetPosition({3, 4, 0});
        Frames(1);
        EXPECT_EQ(detector->IsDetected(), k.detected);
        EXPECT_EQ(detector->GetDetectPos(), k.position);

        // Later visits from elsewhere do not overwrite the first record.
        MoveOut(a);
        Frames(1);
        object->transform()->SetPosition({-5, 2, 0});
        a.hinge->transform()->SetPosition({-5, 2, 0});
        Frames(1);
        EXPECT_EQ(detector->GetDetectPos(), k.position);
        DestroyImmediate(object);
    }
}

}  // namespace
}  // namespace spool::towertest
