#pragma once
// The tuning of how a touch on a fold hinge is read.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/EnumName.h"

namespace spool {

/// How a swipe chooses between a hinge and its parent hinge.
enum class SectorType : int {
    ParentPriority = 0,     ///< both sectors centred on their directions; overlap goes to the parent
    ChildPriority = 1,      ///< both sectors centred on their directions; overlap goes to the touched hinge
    NonOverlapSectors = 2,  ///< the touched hinge's sector lies beside the parent's, on its fold-back side
};

/// When a swipe is long enough to count.
enum class SwipeDistanceType : int {
    DistanceToBend = 0,  ///< at least the coefficient times the touch's start distance to the bend
    FixedDistance = 1,   ///< also from a fixed number of pixels on
};

inline std::span<const EnumName<SectorType>> EnumNames(SectorType) {
    static constexpr EnumName<SectorType> names[] = {{SectorType::ParentPriority, "ParentPriority"},
                                                     {SectorType::ChildPriority, "ChildPriority"},
                                                     {SectorType::NonOverlapSectors, "NonOverlapSectors"}};
    return names;
}

inline std::span<const EnumName<SwipeDistanceType>> EnumNames(SwipeDistanceType) {
    static constexpr EnumName<SwipeDistanceType> names[] = {{SwipeDistanceType::DistanceToBend, "DistanceToBend"},
                                                            {SwipeDistanceType::FixedDistance, "FixedDistance"}};
    return names;
}

/// The scene's input tuning, read through static accessors by every hinge on every touch.
class InputSettings : public Component {
public:
    static Ref<InputSettings> instance;  ///< the component that registered itself last

    void Awake() override;
    void describe(Fields& f) override;

    static bool InstantTouch();
    static spool::SectorType SectorType();
    static spool::SwipeDistanceType SwipeDistanceType();
    static float DistanceToBendCoef();
    static float FixedSwipeDistance();
    static float ParentFoldSectorAngle();
    static float ChildFoldSectorAngle();

    /// Every touch on a hinge starts its move at touch down.
    bool instantTouch = false;
    spool::SwipeDistanceType swipeDistanceType = spool::SwipeDistanceType::DistanceToBend;
    /// Multiplier of the start distance between touch and bend in the swipe-length test.
    float distanceToBendCoef = 1;
    /// Swipe length in pixels that always counts with FixedDistance.
    float fixedSwipeDistance = 1;
    spool::SectorType sectorsType = spool::SectorType::ParentPriority;
    /// Full width of the sector round the parent hinge's unfold direction, degrees.
    float parentFoldSectorAngle = 90;
    /// Full width of the touched hinge's sector, degrees.
    float childFoldSectorAngle = 90;
};

}  // namespace spool
