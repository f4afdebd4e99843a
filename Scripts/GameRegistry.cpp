/*
 * Enters the board, input and construction component types under string names, adds the
 * construction controls and then hands over to RegisterFlowComponents, so one call to
 * RegisterGameComponents covers both sets. Controls go through Controls::Register with a method
 * pointer, except two LevelCreator ones that are put together from a type test and a lambda.
 */
#include "Scripts/GameRegistry.h"

#include "Scripts/ControlPoint.h"
#include "Scripts/CurveTower.h"
#include "Scripts/FlowRegistry.h"
#include "Scripts/InputSettings.h"
#include "Scripts/LengthPoint.h"
#include "Scripts/LevelCreator.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/LineColors.h"
#include "Scripts/LineCreator.h"
#include "Scripts/MovePoint.h"
#include "Scripts/Plus.h"
#include "Scripts/PointDetector.h"
#include "Scripts/Reel.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TouchController.h"
#include "Scripts/TESTPartPos.h"
#include "Scripts/Tutorial.h"
#include "Scripts/UIControl.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/Controls.h"

namespace spool {

namespace {

template <class T>
bool IsA(const Component& c) {
    // Casting the address rather than the reference makes a wrong type yield nullptr instead of
    // throwing std::bad_cast. Classes derived from T pass as well.
    return dynamic_cast<const T*>(&c) != nullptr;
}

/// The construction panel's buttons: the touch controller's editing modes and the creator's
/// strip operations.
void RegisterConstructionControls() {
    Controls::Register<TouchController, bool>("TouchController", "LengthMode", &TouchController::LengthMode);
    Controls::Register<TouchController>("TouchController", "DeleteMode", &TouchController::DeleteMode);
    Controls::Register<TouchController>("TouchController", "LongDeleteMode", &TouchController::LongDeleteMode);
    Controls::Register<TouchController>("TouchController", "CancelDeleteMode", &TouchController::CancelDeleteMode);
    Controls::Register<TouchController, float>("TouchController", "TimeScale", &TouchController::TimeScale);
    Controls::Register<LevelCreator>("LevelCreator", "CompleteAllLines", &LevelCreator::CompleteAllLines);
    // The lambda ignores its argument. Its static_cast checks nothing, so it may only run on a
    // component that passes IsA<LevelCreator>.
    Controls::Add({"LevelCreator", "CreateLine", 0, &IsA<LevelCreator>,
                   [](Component& c, const ControlArgument&) { static_cast<LevelCreator&>(c).CreateLine(); }});
    Controls::Add({"LevelCreator", "CreateColoredLine", 1, &IsA<LevelCreator>,
                   [](Component& c, const ControlArgument& a) {
                       // std::get<int> throws std::bad_variant_access if the argument holds
                       // another type, so a binding must supply the colour as an int, which
                       // becomes the LineColor of that value.
                       static_cast<LevelCreator&>(c).CreateColoredLine(static_cast<LineColor>(std::get<int>(a)));
                   }});
    Controls::Register<LevelCreator, int>("LevelCreator", "SetLength", &LevelCreator::SetLength);
}

}  // namespace

// A new component class needs its own line here or in RegisterFlowComponents. The strings for
// TouchController and LevelCreator appear again in RegisterConstructionControls, so a change to
// one of them has to be made in both places.
void RegisterGameComponents() {
    // Strips, palette, reel, hinges and towers.
    ComponentTypes::Register<LineBase>("LineBase");
    ComponentTypes::Register<Line>("Line");
    ComponentTypes::Register<LineColors>("LineColors");
    ComponentTypes::Register<LineCreator>("LineCreator");
    ComponentTypes::Register<Reel>("Reel");
    ComponentTypes::Register<RotatePivot>("RotatePivot");
    ComponentTypes::Register<CurveTower>("CurveTower");
    ComponentTypes::Register<PointDetector>("PointDetector");
    // Touch input.
    ComponentTypes::Register<TouchController>("TouchController");
    ComponentTypes::Register<InputSettings>("InputSettings");
    ComponentTypes::Register<Tutorial>("Tutorial");
    // Construction tools.
    ComponentTypes::Register<LevelCreator>("LevelCreator");
    ComponentTypes::Register<Plus>("Plus");
    ComponentTypes::Register<ControlPoint>("ControlPoint");
    ComponentTypes::Register<LengthPoint>("LengthPoint");
    ComponentTypes::Register<MovePoint>("MovePoint");
    ComponentTypes::Register<UIControl>("UIControl");
    ComponentTypes::Register<TESTPartPos>("TESTPartPos");
    RegisterConstructionControls();
    // Game flow, pictures, camera framing, sound and services.
    RegisterFlowComponents();
}

}  // namespace spool
