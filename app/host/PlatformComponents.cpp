/*
 * Ties each engine component class to the name it has in content files, so that reading a scene or
 * prefab can create it.
 */
#include "app/host/PlatformComponents.h"

#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/audio/AudioComponentTypes.h"
#include "platform/camera/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/RenderComponentTypes.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/ui/UiComponentTypes.h"

namespace spool {

void RegisterPlatformComponents() {
    // Renderers, widgets and audio components are registered by their own modules.
    RegisterRenderComponentTypes();
    RegisterUiComponentTypes();
    RegisterAudioComponentTypes();
    // Content files hold these strings, so changing one breaks the files that use it. Boot calls
    // this before loading content, which needs the names.
    ComponentTypes::Register<Camera>("Camera");
    ComponentTypes::Register<BoxCollider>("BoxCollider");
    ComponentTypes::Register<MeshCollider>("MeshCollider");
    ComponentTypes::Register<Deformable>("Deformable");
    ComponentTypes::Register<BendDeformer>("BendDeformer");
    ComponentTypes::Register<TwistDeformer>("TwistDeformer");
    ComponentTypes::Register<CurveDisplaceDeformer>("CurveDisplaceDeformer");
}

}  // namespace spool
