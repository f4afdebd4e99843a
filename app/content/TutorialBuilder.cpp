/*
 * Turns an ordered list of hinge objects into the stages of a Tutorial component on the inner
 * level's root. Each hinge yields three entries at the same index: a hand position, the hinge to
 * turn and a highlight ring. TouchPoint supplies the world point from which both the hand and the
 * ring are placed.
 */
#include "app/content/TutorialBuilder.h"

#include "Scripts/RotatePivot.h"
#include "Scripts/Tutorial.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace spool {

namespace {

/// Where a finger touches the hinge: the centre of its touch collider, else the hinge itself.
Vector3 TouchPoint(const RotatePivot& pivot) {
    for (BoxCollider* box : pivot.gameObject()->GetComponentsInChildren<BoxCollider>(true))
        if (box->gameObject()->CompareTag("PivotCollider"))
            return box->transform()->TransformPoint(box->center);
    return pivot.transform()->position();
}


}  // namespace

std::string TutorialBuilder::Build(GameObject& innerRoot, const std::vector<GameObject*>& hinges) {
    auto* tutorial = innerRoot.AddComponent<Tutorial>();
    // The lists are filled in step, so they start empty and index i means the same stage in each.
    tutorial->tutorialPositions.clear();
    tutorial->pivotsQueue.clear();
    tutorial->areas.clear();
    const Vector3 origin = innerRoot.transform()->position();
    const std::shared_ptr<Sprite> ring = AssetLibrary::Global().Find<Sprite>("HighlightArea");
    for (size_t i = 0; i < hinges.size(); ++i) {
        RotatePivot* hinge = hinges[i] ? hinges[i]->GetComponent<RotatePivot>() : nullptr;
        if (!hinge) return "tutorial[" + std::to_string(i) + "]: the strip has no hinge there";
        // The hand is stored relative to the root: with the root at (0, 5, 0) and a touch point of
        // (2, 6, 0) it gets (2, 1, -1.2).
        const Vector3 point = TouchPoint(*hinge);
        // The hand's fingertip rests on the hinge, in front of the strips.
        tutorial->tutorialPositions.push_back(point - origin + Vector3(0, 0, -1.2f));
        tutorial->pivotsQueue.emplace_back(hinge);
        GameObject* area = innerRoot.AddChild(GameObject::CreateDetached("TutorialArea" + std::to_string(i)));
        // The ring takes a world position, 0.6 in front of the touch point and so behind the hand
        // at 1.2.
        area->transform()->SetPosition(point + Vector3(0, 0, -0.6f));
        auto* sprite = area->AddComponent<SpriteRenderer>();
        sprite->sprite = ring;
        sprite->color = Color(1, 0.95f, 0.5f, 0);
        area->SetActive(false);
        tutorial->areas.emplace_back(area);
    }
    return {};
}

}  // namespace spool
