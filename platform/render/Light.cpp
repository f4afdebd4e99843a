#include "platform/render/Light.h"

#include "platform/core/Transform.h"

namespace spool {

Vector3 Light::direction() const { return transform()->forward(); }

void Light::describe(Fields&) {}

}  // namespace spool
