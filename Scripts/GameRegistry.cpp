#include "Scripts/GameRegistry.h"

#include "Scripts/CurveTower.h"
#include "Scripts/FlowRegistry.h"
#include "Scripts/InputSettings.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/LineColors.h"
#include "Scripts/LineCreator.h"
#include "Scripts/PointDetector.h"
#include "Scripts/Reel.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TouchController.h"
#include "Scripts/Tutorial.h"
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
    // Game flow, pictures, camera framing, sound and services.
    RegisterFlowComponents();
}

}  // namespace spool
