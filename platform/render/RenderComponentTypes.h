#pragma once
// Names under which scene files give the render components.

namespace spool {

/// Registers MeshFilter, MeshRenderer, SpriteRenderer, ParticleSystem and Light under their
/// class names (calling it again does nothing).
void RegisterRenderComponentTypes();

}  // namespace spool
