/*
 * Serves touch tuning through static getters that all read one source: the component whose Awake
 * ran last, or a set of defaults when there is none. The source is looked up again on each call,
 * so a newly loaded scene's values apply at once.
 */
#include "Scripts/InputSettings.h"

#include "platform/serialize/Fields.h"

namespace spool {

Ref<InputSettings> InputSettings::instance;

namespace {

// The game scene always holds the settings; a scene without them (a test fixture, a tool)
// reads the construction defaults rather than crashing.
const InputSettings& Current() {
    // Built on first use and kept for the whole run, so the returned reference stays valid.
    static const InputSettings defaults;
    if (InputSettings* settings = InputSettings::instance.get()) return *settings;
    return defaults;
}

}  // namespace

void InputSettings::Awake() {
    // With several such components, the last one to wake replaces the earlier ones.
    instance = this;
}

void InputSettings::describe(Fields& f) {
    f("instantTouch", instantTouch);
    f("swipeDistanceType", swipeDistanceType);
    f("distanceToBendCoef", distanceToBendCoef);
    f("fixedSwipeDistance", fixedSwipeDistance);
    f("sectorsType", sectorsType);
    f("parentFoldSectorAngle", parentFoldSectorAngle);
    f("childFoldSectorAngle", childFoldSectorAngle);
}

bool InputSettings::InstantTouch() { return Current().instantTouch; }
spool::SectorType InputSettings::SectorType() { return Current().sectorsType; }
spool::SwipeDistanceType InputSettings::SwipeDistanceType() { return Current().swipeDistanceType; }
float InputSettings::DistanceToBendCoef() { return Current().distanceToBendCoef; }
float InputSettings::FixedSwipeDistance() { return Current().fixedSwipeDistance; }
float InputSettings::ParentFoldSectorAngle() { return Current().parentFoldSectorAngle; }
float InputSettings::ChildFoldSectorAngle() { return Current().childFoldSectorAngle; }

}  // namespace spool
