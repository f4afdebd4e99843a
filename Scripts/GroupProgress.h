#pragma once
// The row of level-progress items: one per inner level, marking the one being played.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace spool {

class Fields;
class GameObject;
class RectTransform;
class Sprite;

/// State of one progress item.
enum class LevelState { Default = 0, Current = 1, Completed = 2 };

/// One item per inner level, centred on the row's anchor, left to right.
class GroupProgress : public Component {
public:
    Ref<GameObject> firstItem;  ///< item template: a UI element with an image whose first child has an image
    float gap = 5;              ///< horizontal gap between items, in UI units
    std::shared_ptr<Sprite> currentLevelSprite;    ///< mark of the inner level being played
    std::shared_ptr<Sprite> completedLevelSprite;  ///< mark of a completed inner level
    int itemID = 0;                                ///< index of the item being played
    std::vector<Ref<RectTransform>> items;         ///< the items, left to right

    static Ref<GroupProgress> instance;  ///< the scene's row

    void describe(Fields& f) override;
    void Start() override;

    /// Rebuilds the row with `amount` items (none when amount <= 0), the first one current.
    static void CreateItems(int amount);
    /// Marks the current item completed and the next one current.
    void NextItem();
    /// Mark and visibility of one item.
    void ChangeSprite(RectTransform* item, LevelState state);
    /// Spreads the items evenly about the row's anchor.
    void CentralizeElements(const std::vector<Ref<RectTransform>>& row);
    /// Opacity of every item (and of its mark, when it shows one).
    void ChangeAlpha(float a);

private:
    void RebuildItems(int amount);
};

}  // namespace spool
