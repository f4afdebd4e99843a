#pragma once
// Registers the engine layer's own component types with the serializer.

namespace spool {

/// Makes the engine's components (renderers, colliders, camera, UI widgets, audio source,
/// deformables and deformers) known to scene files; safe to call repeatedly.
void RegisterPlatformComponents();

}  // namespace spool
