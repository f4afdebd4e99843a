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

namespace spool {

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
    // Game flow, pictures, camera framing, sound and services.
    RegisterFlowComponents();
}

}  // namespace spool
