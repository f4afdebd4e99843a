/*
 * Hands the sprite, tint and sorting order to Fields under their member names.
 */
#include "platform/render/SpriteRenderer.h"
#include "platform/serialize/Fields.h"

namespace spool {

void SpriteRenderer::describe(Fields& f) {
    f("sprite", sprite);
    f("color", color);
    f("sortingOrder", sortingOrder);
}

}  // namespace spool
