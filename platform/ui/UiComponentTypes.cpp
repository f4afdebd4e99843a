/*
 * Ties each UI component class to the name it is registered under.
 */
#include "platform/ui/UiComponentTypes.h"

#include "platform/serialize/ComponentTypes.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopIn.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace spool {

// Scene files refer to these strings, so changing one breaks the scenes that use it. Graphic is
// absent because it is just the base of Image and Text, and AnimationClip because it is an asset.
void RegisterUiComponentTypes() {
    ComponentTypes::Register<Canvas>("Canvas");
    ComponentTypes::Register<RectTransform>("RectTransform");
    ComponentTypes::Register<Image>("Image");
    ComponentTypes::Register<Text>("Text");
    ComponentTypes::Register<Slider>("Slider");
    ComponentTypes::Register<Button>("Button");
    ComponentTypes::Register<Animator>("Animator");
    ComponentTypes::Register<PopIn>("PopIn");
}

}  // namespace spool
