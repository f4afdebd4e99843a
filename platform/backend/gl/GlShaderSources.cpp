#include "platform/backend/gl/GlShaderSources.h"

namespace spool::glsl {

const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vRawUv;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vRawUv = aUv;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

const char* const kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vRawUv;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec4 uTexST;
uniform sampler2D uTex;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uShadowStrength;
uniform float uUseShadow;
uniform sampler2DShadow uShadowMap;
uniform float uDashCount;
out vec4 fragColor;
float ShadowFactor() {
    vec3 p = vShadow.xyz / vShadow.w;
    if (uUseShadow < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(uShadowMap, p);
}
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
#ifdef LIT
    vec3 n = normalize(vNormal);
    // Surfaces are drawn from both sides; light the side that faces the camera.
    if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float lit = mix(1.0, ShadowFactor(), uShadowStrength);
    vec3 light = vec3(uAmbient) + uLightColor * diffuse * lit;
    fragColor = vec4(albedo.rgb * light, albedo.a);
#else
    fragColor = albedo;
#endif
}
)";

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

const char* const kImmediateFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uTextMode;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uTextMode > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

}  // namespace spool::glsl
