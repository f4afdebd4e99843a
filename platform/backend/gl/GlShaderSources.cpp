/*
 * Holds the GLSL text of the renderer's programs as string constants, in pairs whose vertex
 * outputs feed the fragment inputs of the same name. The surface pair can be compiled several
 * ways: macros such as BOARD, PAINT, TEXTURED and LIT pick its branches, and BOARD wins over LIT
 * when both are defined. The strings hold no #version line, default precision or macro definition,
 * so whatever a program needs of these has to go in front of its text before compiling.
 */
#include "platform/backend/gl/GlShaderSources.h"

namespace spool::glsl {

// The normal is normalised after uNormalMatrix because scaling changes its length, and uLightDir
// is negated because it points away from the light. uTexST scales by xy, then offsets by zw: (2,
// 1, 0.5, 0) takes u = 0.25 to 1.0. vRawUv stays unscaled for the dashes, the edge line and the
// paint lookup. The board's z is a multiple of w, so the divide leaves 0.99999 at any distance; it
// has to be drawn after the rest for the depth test to spare its shading.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
uniform mat4 uShadowMatrix;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
out float vDiffuse;
out vec2 vUv;
out vec2 vRawUv;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    // Tape is finely divided where it bends, so the light is worked out per vertex: per pixel
    // it would cost the software rasteriser a good part of a strip's shading.
    vec3 n = normalize(uNormalMatrix * aNormal);
    // Surfaces are drawn from both sides; light the side that faces the camera.
    if (dot(n, uCameraPos - world.xyz) < 0.0) n = -n;
    vDiffuse = max(dot(n, -uLightDir), 0.0);
    vRawUv = aUv;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProj * world;
#ifdef BOARD
    // The board lies behind everything: just short of the far plane, so that it is shaded
    // only where nothing else was drawn.
    gl_Position.z = gl_Position.w * 0.99999;
#endif
}
)";

// The board reads depth two ways: raw through uShadowDepth, which needs comparison switched off,
// and compared through uShadowMap. Finding no nearer depth returns before the division by `found`.
// A fully covered point at height 2 gets the factor 1 - 1/1.7, about 0.41, and at height 0 it gets
// 0. SHADOW_MASK_OUT already multiplies by uShadowStrength, so the SHADOW_MASK branch must not do
// so again. With LIT, shadows dim the directional term and leave uAmbient. With DASHED and
// uDashCount 4, u = 0.1 gives 0.4 and stays, while u = 0.2 gives 0.8 and is cut.
const char* const kSurfaceFragment = R"(
in float vDiffuse;
in vec2 vUv;
in vec2 vRawUv;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec4 uTexST;
uniform sampler2D uTex;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uShadowStrength;
uniform float uUseShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uDashCount;
uniform float uEdgeLine;
#ifdef BOARD
uniform sampler2D uShadowDepth;
uniform float uShadowRange;
uniform float uShadowUvPerUnit;
uniform float uPenumbraPerUnit;
uniform float uVignette;
uniform vec2 uScreenSize;
uniform vec3 uShadowColor;
uniform sampler2D uShadowMask;
uniform vec2 uShadowMaskScale;
#endif
out vec4 fragColor;

// A Poisson disc: taps spread evenly without the grid pattern that shows as bands.
const vec2 kDisc[8] = vec2[8](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457),
                              vec2(-0.203, 0.621), vec2(0.962, -0.195), vec2(0.473, -0.480),
                              vec2(0.519, 0.767), vec2(0.185, -0.893));

bool InShadowMap(vec3 p) {
    return uUseShadow > 0.5 && p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0;
}

// A direction within a quarter turn that changes from pixel to pixel as white noise, with no
// pattern to show as streaks: an integer hash of the pixel, made without sine or cosine,
// which cost the software rasteriser dearly.
vec2 TurnOfPixel() {
    uvec2 q = uvec2(gl_FragCoord.xy);
    uint h = (q.x * 1597334673u) ^ (q.y * 3812015801u);
    h = (h ^ (h >> 16)) * 2246822519u;
    h ^= h >> 13;
    float t = float(h >> 8) * (1.0 / 16777216.0);
    return normalize(vec2(1.0 - t, t));
}

#ifdef BOARD

// The board's shadow widens with the caster's height above it: the taps first find how far
// above the board the casters nearby are, then filter over a disc that grows with it.
float ShadowFactor() {
    vec3 p = vShadow.xyz / vShadow.w;
    if (!InShadowMap(p)) return 1.0;
    float searchUv = 0.5 * uShadowUvPerUnit;
    float found = 0.0, casterDepth = 0.0;
    for (int i = 0; i < 8; ++i) {
        float d = texture(uShadowDepth, p.xy + kDisc[i] * searchUv).r;
        if (d < p.z - 0.004 / uShadowRange) { found += 1.0; casterDepth += d; }
    }
    if (found == 0.0) return 1.0;
    float height = (p.z - casterDepth / found) * uShadowRange;
    float radiusUv = max(height * uPenumbraPerUnit + 0.05, 0.03) * uShadowUvPerUnit;
    vec2 c = TurnOfPixel();
    mat2 turn = mat2(c.x, c.y, -c.y, c.x);
    float lit = 0.0;
    for (int i = 0; i < 8; ++i) lit += texture(uShadowMap, vec3(p.xy + turn * kDisc[i] * radiusUv, p.z));
    // A high caster's shadow is fainter as well as wider.
    return mix(1.0, lit / 8.0, 1.0 / (1.0 + height * 0.35));
}
#else
// Four hardware-filtered taps a texel apart, their square turned per pixel: soft edges
// without acne, and no comb of stair steps where a shadow's edge crosses a strip.
float ShadowFactor() {
    vec3 p = vShadow.xyz / vShadow.w;
    if (!InShadowMap(p)) return 1.0;
    vec2 u = TurnOfPixel() * uShadowTexel, v = vec2(-u.y, u.x);
    return 0.25 * (texture(uShadowMap, vec3(p.xy - u - v, p.z)) + texture(uShadowMap, vec3(p.xy + u - v, p.z)) +
                   texture(uShadowMap, vec3(p.xy - u + v, p.z)) + texture(uShadowMap, vec3(p.xy + u + v, p.z)));
}
#endif

void main() {
#ifdef PAINT
    // A picture texel's alpha is the paint level at which it is painted. The main texture
    // offset's y is the level minus one: -1 shows nothing painted, 0 everything; unpainted
    // texels let the flattened paint layer behind them show through.
    vec4 texel = texture(uTex, vec2(vRawUv.x * uTexST.x + uTexST.z, vRawUv.y * uTexST.y));
    if (texel.a > 1.0 + uTexST.w + 0.001) discard;
    vec4 albedo = vec4(texel.rgb, 1.0) * uColor;
#elif defined(TEXTURED)
    vec4 albedo = texture(uTex, vUv) * uColor;
#else
    // Untextured materials would sample the white texture: the colour alone is the same.
    vec4 albedo = uColor;
#endif
#ifdef DASHED
    if (fract(vRawUv.x * uDashCount) > 0.5) discard;
#endif
#ifdef BOARD
    // The board is paper lit evenly: its own colour, darkened towards the screen's edges and
    // where the strips shade it.
#ifdef SHADOW_MASK_OUT
    // The shade alone, into the half-resolution mask.
    fragColor = vec4((1.0 - ShadowFactor()) * uShadowStrength, 0.0, 0.0, 1.0);
#else
    vec2 centred = gl_FragCoord.xy / uScreenSize - 0.5;
    float vignette = 1.0 - uVignette * smoothstep(0.2, 0.75, length(centred * vec2(1.0, 0.8)));
#ifdef SHADOW_MASK
    float shade = texture(uShadowMask, gl_FragCoord.xy * uShadowMaskScale).r;
#elif defined(PAPER_ONLY)
    // The paper alone: the shadows go on later where they can fall. Compiled without the
    // filter, which a uniform switch would not save (the rasteriser runs both ways).
    float shade = 0.0;
#else
    float shade = (1.0 - ShadowFactor()) * uShadowStrength;
#endif
    fragColor = vec4(albedo.rgb * vignette * mix(vec3(1.0), uShadowColor, shade), 1.0);
#endif
#elif defined(LIT)
    // A thin darker line along a strip's long edges (v = 0 and 1) keeps neighbours of close
    // colours apart; fwidth keeps it about a pixel and a half wide at any zoom.
    if (uEdgeLine > 0.0) {
        float edge = min(vRawUv.y, 1.0 - vRawUv.y);
        float w = max(fwidth(vRawUv.y), 1e-4);
        albedo.rgb *= 1.0 - uEdgeLine * (1.0 - smoothstep(w * 0.8, w * 2.0, edge));
    }
    float diffuse = vDiffuse;
    float lit = mix(1.0, ShadowFactor(), uShadowStrength);
    vec3 light = vec3(uAmbient) + uLightColor * diffuse * lit;
    fragColor = vec4(albedo.rgb * light, albedo.a);
#else
    fragColor = albedo;
#endif
}
)";

// Reads the position alone, at the same location 0 as the surface shader. For the shadow map,
// uViewProj is the light's matrix; uShadowMatrix must be built from that same matrix when the map
// is sampled, or shadows land away from their casters.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// The depth map has no colour: the fragment stage has nothing to compute.
const char* const kDepthFragment = R"(
void main() {}
)";

// There is no model matrix, so vertices must already be in the space that uViewProj takes.
// Location 1, the normal in the surface shader, is left out, which keeps position and uv at the
// same numbers in both layouts.
const char* const kImmediateVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The mode is a float, so it is told apart at 0.5 and 1.5 rather than by equality. Mode 0
// multiplies texel and colour, so a white texture leaves the plain colour. A particle's uv must
// run from 0 to 1 over its quad: the centre then has r = 0, the middle of a side r = 1 and a
// corner about 1.41, with full alpha up to 0.45 and none from 1 on.
const char* const kImmediateFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uTextMode;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uTextMode > 1.5) {
        // A particle: a round, soft-edged dot.
        float r = length(vUv * 2.0 - 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.45, 1.0, r)));
        return;
    }
    fragColor = uTextMode > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

}  // namespace spool::glsl
