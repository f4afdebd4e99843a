#include "platform/render/SpriteRenderer.h"

namespace spool {

void SpriteRenderer::describe(Fields&) {}

}  // namespace spool
