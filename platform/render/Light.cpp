/*
 * Reads the light's direction from its transform at each call and hands its settings to a field
 * visitor.
 */
#include "platform/render/Light.h"
#include "platform/serialize/Fields.h"

#include "platform/core/Transform.h"

namespace spool {

Vector3 Light::direction() const {
    return transform()->forward();
}

void Light::describe(Fields& f) {
    f("color", color);
    f("intensity", intensity);
    f("shadowStrength", shadowStrength);
}

}  // namespace spool
