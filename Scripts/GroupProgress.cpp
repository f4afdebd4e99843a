/*
 * Builds a row of markers by cloning a template, then moves a "current" mark along it. Start
 * publishes the component in the static reference and hides the template; CreateItems reaches the
 * row through that reference and only warns without one. A rebuild destroys the old copies and
 * resets the index, which NextItem then advances one item at a time.
 */
#include "Scripts/GroupProgress.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/Instantiate.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace spool {

Ref<GroupProgress> GroupProgress::instance;

namespace {

// The mark is the image on the item's first child; a null item, an item without children or a
// child without an image gives nullptr, which callers must test.
Image* MarkImage(RectTransform* item) {
    Transform* t = item ? item->transform() : nullptr;
    if (!t || t->childCount() == 0) return nullptr;
    return t->GetChild(0)->gameObject()->GetComponent<Image>();
}

}  // namespace

void GroupProgress::describe(Fields& f) {
    f("firstItem", firstItem);
    f("gap", gap);
    f("currentLevelSprite", currentLevelSprite);
    f("completedLevelSprite", completedLevelSprite);
}

void GroupProgress::Start() {
    instance = this;
    if (GameObject* item = firstItem.get()) item->SetActive(false);
}

void GroupProgress::CreateItems(int amount) {
    GroupProgress* row = instance.get();
    if (!row) {
        Log::Warning("GroupProgress: no progress row in the scene; no items are made");
        return;
    }
    row->RebuildItems(amount);
}

void GroupProgress::RebuildItems(int amount) {
    for (auto& item : items)
        if (RectTransform* existing = item.get()) Destroy(existing->gameObject());
    items.clear();
    GameObject* itemTemplate = firstItem.get();
    // Without a template, or with an amount of 0 or less, the loop is skipped and the row stays
    // empty.
    for (int i = 0; itemTemplate && i < amount; ++i) {
        GameObject* copy = Instantiate(*itemTemplate, transform());
        // Start switched the template off, so each copy is switched on explicitly.
        copy->SetActive(true);
        auto* rect = copy->GetComponent<RectTransform>();
        if (!rect) {
            Log::Warning("GroupProgress: the item template has no RectTransform; the row stays empty");
            Destroy(copy);
            break;
        }
        ChangeSprite(rect, i == 0 ? LevelState::Current : LevelState::Default);
        items.emplace_back(rect);
    }
    itemID = 0;
    CentralizeElements(items);
}

void GroupProgress::ChangeSprite(RectTransform* item, LevelState state) {
    Image* mark = MarkImage(item);
    if (!mark) return;
    switch (state) {
        case LevelState::Default:
            mark->sprite = nullptr;
            break;
        case LevelState::Current:
            mark->sprite = currentLevelSprite;
            break;
        case LevelState::Completed:
            mark->sprite = completedLevelSprite;
            break;
    }
    // A Default mark has no sprite and is made fully transparent; the other two states are opaque.
    mark->color = Color(1, 1, 1, state == LevelState::Default ? 0.0f : 1.0f);
}

void GroupProgress::CentralizeElements(const std::vector<Ref<RectTransform>>& row) {
    const int n = int(row.size());
    if (n <= 0 || !row[0]) return;
    // The items are not stretched, so the template's width is its size delta.
    const float step = row[0]->sizeDelta.x + gap;
    // With a width of 20 and a gap of 5 the step is 25, so three items land at -25, 0 and 25, and
    // two at -12.5 and 12.5.
    for (int i = 0; i < n; ++i)
        if (RectTransform* item = row[i].get())
            item->anchoredPosition.x = step * float(i) - float(n - 1) * step / 2;
}

void GroupProgress::NextItem() {
    // After the last item is completed the index equals the item count, so a further call ends
    // here.
    if (itemID < 0 || itemID >= int(items.size())) {
        Log::Warning(Log::Format("GroupProgress: no item {0} to complete", itemID));
        return;
    }
    ChangeSprite(items[itemID].get(), LevelState::Completed);
    itemID += 1;
    if (itemID < int(items.size())) ChangeSprite(items[itemID].get(), LevelState::Current);
}

void GroupProgress::ChangeAlpha(float a) {
    for (auto& ref : items) {
        RectTransform* item = ref.get();
        if (!item) continue;
        if (auto* image = item->GetComponent<Image>()) image->color.a = a;
        // Marks without a sprite keep the zero alpha ChangeSprite gave them; fading them in would
        // undo it.
        if (Image* mark = MarkImage(item); mark && mark->sprite) mark->color.a = a;
    }
}

}  // namespace spool
