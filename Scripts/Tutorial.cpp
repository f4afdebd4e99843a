#include "Scripts/Tutorial.h"

#include "Scripts/RotatePivot.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

Ref<Tutorial> Tutorial::instance;

void Tutorial::Initialize() {
    instance = this;
    stage = 0;
}

void Tutorial::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Tutorial::describe(Fields& f) {
    f("pivotsQueue", pivotsQueue);
    f("stage", stage);
}

bool Tutorial::IsHere() {
    return static_cast<bool>(instance);
}

bool Tutorial::CanDo(const RotatePivot* pivot) {
    Tutorial* tutorial = instance.get();
    if (!tutorial) return true;
    if (tutorial->stage < 0 || tutorial->stage >= static_cast<int>(tutorial->pivotsQueue.size())) return false;
    return tutorial->pivotsQueue[static_cast<size_t>(tutorial->stage)] == pivot;
}

void Tutorial::IncreaseStage() {
    stage += 1;
}

void Tutorial::StartNewStage() {
    // The tutorial ends once it has no stage left to show.
    if (stage >= static_cast<int>(pivotsQueue.size()) && instance == this) instance = nullptr;
}

}  // namespace spool
