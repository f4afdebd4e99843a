#include "app/host/PlatformComponents.h"

#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace spool {

void RegisterPlatformComponents() {
    ComponentTypes::Register<MeshFilter>("MeshFilter");
    ComponentTypes::Register<MeshRenderer>("MeshRenderer");
    ComponentTypes::Register<SpriteRenderer>("SpriteRenderer");
    ComponentTypes::Register<ParticleSystem>("ParticleSystem");
    ComponentTypes::Register<Light>("Light");
    ComponentTypes::Register<Camera>("Camera");
    ComponentTypes::Register<BoxCollider>("BoxCollider");
    ComponentTypes::Register<MeshCollider>("MeshCollider");
    ComponentTypes::Register<AudioSource>("AudioSource");
    ComponentTypes::Register<Canvas>("Canvas");
    ComponentTypes::Register<RectTransform>("RectTransform");
    ComponentTypes::Register<Text>("Text");
    ComponentTypes::Register<Image>("Image");
    ComponentTypes::Register<Slider>("Slider");
    ComponentTypes::Register<Button>("Button");
    ComponentTypes::Register<Animator>("Animator");
    ComponentTypes::Register<Deformable>("Deformable");
    ComponentTypes::Register<BendDeformer>("BendDeformer");
    ComponentTypes::Register<TwistDeformer>("TwistDeformer");
    ComponentTypes::Register<CurveDisplaceDeformer>("CurveDisplaceDeformer");
}

}  // namespace spool
