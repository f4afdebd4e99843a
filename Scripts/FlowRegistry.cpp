/*
 * Ties string names to the game-flow classes and to the methods that scene controls call.
 * RegisterFlowComponents enters the component types first and then the controls;
 * RegisterGameComponents calls it as its last step, so a caller of that one gets both sets. The
 * strings are what a scene binds to: changing one here without the scene breaks the binding,
 * although the code still compiles.
 */
#include "Scripts/FlowRegistry.h"

#include "Scripts/AdMediationBootstrap.h"
#include "Scripts/Anim.h"
#include "Scripts/Bridge.h"
#include "Scripts/AttributionBootstrap.h"
#include "Scripts/Audio.h"
#include "Scripts/CameraObject.h"
#include "Scripts/CameraScale.h"
#include "Scripts/Coroutines.h"
#include "Scripts/GroupProgress.h"
#include "Scripts/ImageChange.h"
#include "Scripts/LevelsController.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Orvix.h"
#include "Scripts/Picture.h"
#include "Scripts/ReviewPromptManager.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/Controls.h"

namespace spool {

namespace {

// A control pairs a component name and a control name with a method. The compiler does not check
// the strings against the method, so renaming a method leaves its control name as it was.
void RegisterLevelsControllerControls() {
    Controls::Register<LevelsController>("LevelsController", "NextLevel", &LevelsController::NextLevel);
    // The extra bool in the template arguments is the type of the value the control passes on; the
    // controls without it call their method with no argument.
    Controls::Register<LevelsController, bool>("LevelsController", "RestartLevel",
                                               &LevelsController::RestartLevel);
    Controls::Register<LevelsController>("LevelsController", "NextLevelButton",
                                         &LevelsController::NextLevelButton);
    Controls::Register<LevelsController>("LevelsController", "PreviousLevel",
                                         &LevelsController::PreviousLevel);
    Controls::Register<LevelsController>("LevelsController", "WinButton", &LevelsController::WinButton);
    Controls::Register<LevelsController>("LevelsController", "OnWin", &LevelsController::OnWin);
    Controls::Register<LevelsController>("LevelsController", "OnLose", &LevelsController::OnLose);
    Controls::Register<LevelsController>("LevelsController", "DebugNextLevel",
                                         &LevelsController::DebugNextLevel);
    Controls::Register<LevelsController>("LevelsController", "StartChallenge",
                                         &LevelsController::StartChallenge);
    // Bound on Anim, not on LevelsController, so its component string differs from the others
    // here.
    Controls::Register<Anim>("Anim", "ShowNewPicAllow", &Anim::ShowNewPicAllow);
}

}  // namespace

void RegisterFlowComponents() {
    ComponentTypes::Register<LevelsController>("LevelsController");
    ComponentTypes::Register<MainLevel>("MainLevel");
    ComponentTypes::Register<Picture>("Picture");
    ComponentTypes::Register<GroupProgress>("GroupProgress");
    ComponentTypes::Register<ImageChange>("ImageChange");
    ComponentTypes::Register<Orvix>("Orvix");
    ComponentTypes::Register<Anim>("Anim");
    ComponentTypes::Register<Bridge>("Bridge");
    ComponentTypes::Register<CameraScale>("CameraScale");
    ComponentTypes::Register<CameraObject>("CameraObject");
    ComponentTypes::Register<Audio>("Audio");
    ComponentTypes::Register<AttributionBootstrap>("AttributionBootstrap");
    ComponentTypes::Register<AdMediationBootstrap>("AdMediationBootstrap");
    ComponentTypes::Register<ReviewPromptManager>("ReviewPromptManager");
    ComponentTypes::Register<Coroutines>("Coroutines");
    RegisterLevelsControllerControls();
}

}  // namespace spool
