/*
 * Ties render component classes to their text names in the ComponentTypes registry. Scene files
 * refer to these strings, so changing one breaks the match with files that already use it.
 */
#include "platform/render/RenderComponentTypes.h"

#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/serialize/ComponentTypes.h"

namespace spool {

void RegisterRenderComponentTypes() {
    ComponentTypes::Register<MeshFilter>("MeshFilter");
    ComponentTypes::Register<MeshRenderer>("MeshRenderer");
    ComponentTypes::Register<SpriteRenderer>("SpriteRenderer");
    ComponentTypes::Register<ParticleSystem>("ParticleSystem");
    ComponentTypes::Register<Light>("Light");
}

}  // namespace spool
