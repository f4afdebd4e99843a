#pragma once
// GLSL ES 3.00 sources of the renderer's programs (one dialect for desktop, headless and web).

namespace spool::glsl {

/// Meshes: position, normal, uv; world-space lighting under one directional light with a
/// shadow map. Defines: LIT (diffuse light, filtered shadows, the optional edge line along v = 0
/// and 1), DASHED (fold marks: every other stripe along u is cut away), BOARD (the paper under
/// the level: evenly lit, vignetted, with shadows that widen with the caster's height).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
/// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
/// Sprites, particles, lines and the overlay: position, uv, colour, one texture. With
/// uTextMode 1 the texture's red channel is the coverage of a glyph; with 2 the quad is a round,
/// soft-edged particle.
extern const char* const kImmediateVertex;
extern const char* const kImmediateFragment;

}  // namespace spool::glsl
