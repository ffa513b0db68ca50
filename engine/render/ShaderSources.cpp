/*
 * Keeps the GLSL for the mesh, sky, shadow and flat passes as constant strings and serves them
 * from one table, looked up by name and stage. Pieces that two passes must agree on are macros
 * pasted into both: the instance record in the mesh and shadow vertex bodies, the sky colour in
 * the mesh vertex and sky fragment bodies, the fade pattern in the mesh and shadow fragment
 * bodies. No body has a version line, so a header has to go in front before compiling. Nothing
 * here changes at run time, so calls may come in any order.
 */
#include "engine/render/ShaderSources.h"

#include <array>
#include <cstring>

namespace engine {
namespace {

// Per-instance attributes (4..12) come from the frame's instance buffer, one record per renderer.
#define DT_INSTANCE_INPUTS                                                                                   \
    "layout(location = 4) in vec4 iModel0;\n"                                                                \
    "layout(location = 5) in vec4 iModel1;\n"                                                                \
    "layout(location = 6) in vec4 iModel2;\n"                                                                \
    "layout(location = 7) in vec4 iModel3;\n"                                                                \
    "layout(location = 8) in vec3 iNormal0;\n"                                                               \
    "layout(location = 9) in vec3 iNormal1;\n"                                                               \
    "layout(location = 10) in vec3 iNormal2;\n"                                                              \
    "layout(location = 11) in vec4 iColour;\n"                                                               \
    "layout(location = 12) in vec4 iEmissive;\n"

// The sky's colour looking along `dir`; distance fog fades towards it too, so far buildings melt into
// the very part of the sky behind them.
#define DT_SKY_FUNCTION                                                                                      \
    "uniform vec3 uSkyZenith;\n"                                                                             \
    "uniform vec3 uSkyHorizon;\n"                                                                            \
    "uniform vec3 uSkyGround;\n"                                                                             \
    "vec3 skyColour(vec3 dir) {\n"                                                                           \
    "    float h = dir.y;\n"                                                                                 \
    "    vec3 up = mix(uSkyHorizon, uSkyZenith, pow(smoothstep(0.0, 0.75, h), 0.7));\n"                      \
    "    vec3 down = mix(uSkyHorizon, uSkyGround, smoothstep(0.0, 0.35, -h));\n"                             \
    "    return h >= 0.0 ? up : down;\n"                                                                     \
    "}\n"                                                                                                    \
    "uniform vec3 uSunColour;\n"                                                                             \
    "vec3 sunGlow(vec3 dir, vec3 toSun) {\n"                                                                 \
    "    float c = max(dot(dir, toSun), 0.0);\n"                                                             \
    "    float above = smoothstep(-0.08, 0.02, dir.y);\n"                                                    \
    "    return uSunColour * (pow(c, 48.0) * 0.35 + pow(c, 8.0) * 0.05) * above;\n"                          \
    "}\n"

// A 4x4 ordered pattern: a fading renderer drops more of its pixels as it goes, with nothing to sort.
#define DT_SCREEN_DOOR                                                                                       \
    "float screenDoor(vec2 fragment) {\n"                                                                    \
    "    ivec2 p = ivec2(fragment) & 3;\n"                                                                   \
    "    const float pattern[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,\n"                   \
    "                                        3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);\n"                  \
    "    return (pattern[p.x + p.y * 4] + 0.5) / 16.0;\n"                                                    \
    "}\n"

// Normals go through their own three instance columns, not the model matrix, so whoever fills a
// record must keep the two in step. The tiny z offset keeps normalize from dividing by zero for a
// vertex exactly at the camera. uLightDirection points away from the sun, hence the minus sign
// before sunGlow. The w of iEmissive isn't light but the renderer's fade, passed through for the
// fragment stage to test.
constexpr const char* kMeshVertex = DT_INSTANCE_INPUTS DT_SKY_FUNCTION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec3 aUv; // z: the layer of a layered texture
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uFogColour;
uniform vec4 uFog; // start, end, on, fog towards the sky
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColour;
out vec3 vUv;
out vec4 vEmissive;
out vec3 vFogColour;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColour = aColour * iColour;
    vUv = aUv;
    vEmissive = iEmissive;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    // The sky behind a far surface changes slowly across it: worked out per vertex, it spares every
    // pixel the sky's powers (which a phone's GPU feels).
    vec3 view = normalize(world.xyz - uCameraPosition + vec3(0.0, 0.0, 1e-6));
    vFogColour = uFog.w > 0.5 ? skyColour(view) + sunGlow(view, -normalize(uLightDirection)) : uFogColour;
    gl_Position = uViewProjection * world;
}
)";

// A fade of 1 or more skips the discard; 0.5 drops the 8 of 16 pattern cells whose threshold is
// above it, and 0 drops all, the lowest threshold being 0.5/16. Shadow coordinates are used as
// they come, so uShadowMatrix must already map into 0..1. Cascades go by depth along the camera's
// forward axis, fog by straight distance: with start 50 and end 150, a point at 100 is half
// fogged. Shadow dims only the sun's share, never ambient or glow. With the last split at 100,
// shadows weaken from depth 85 and are gone at 100.
constexpr const char* kMeshFragment = DT_SCREEN_DOOR R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColour;
in vec3 vUv;
in vec4 vEmissive;
in vec3 vFogColour;
uniform sampler2D uTexture;
uniform sampler2D uEmissiveTexture;
// A batch's textures are plain or layered, each read by the sampler of its kind; the other stays bound
// to white.
uniform mediump sampler2DArray uTextureLayers;
uniform mediump sampler2DArray uEmissiveLayers;
uniform ivec2 uLayered; // x: the colour texture is layered, y: the light texture
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec4 uFog; // start, end, on, fog towards the sky
// Shadows: up to three cascades of the sun's depth, each with its far view depth and world texel size.
uniform highp sampler2DArrayShadow uShadowMap;
uniform mat4 uShadowMatrix[3];
uniform vec3 uShadowSplits;
uniform vec3 uShadowTexel;
uniform int uShadowCascades; // 0: no shadows
uniform float uShadowStrength;
out vec4 fragColour;

float sunlight(vec3 n, float facing, float viewDepth) {
    if (uShadowCascades == 0 || facing <= 0.0) return 1.0;
    int cascade = uShadowCascades;
    for (int i = 0; i < 3; ++i) {
        if (i < uShadowCascades && viewDepth < uShadowSplits[i]) {
            cascade = i;
            break;
        }
    }
    if (cascade >= uShadowCascades) return 1.0;
    // Pushed off the surface along its normal by about a texel (more as it turns from the sun), which
    // keeps a lit face free of acne without detaching shadows from their casters.
    float texel = uShadowTexel[cascade];
    vec3 offset = n * texel * (1.0 + 1.5 * (1.0 - facing));
    vec4 p = uShadowMatrix[cascade] * vec4(vWorld + offset, 1.0);
    vec3 uvz = p.xyz / p.w;
    if (uvz.z >= 1.0) return 1.0;
    vec2 size = vec2(textureSize(uShadowMap, 0).xy);
    vec2 texelStep = 1.0 / size;
    // Four filtered lookups, each comparing and blending four texels: a soft edge from few taps.
    float layer = float(cascade);
    float lit = texture(uShadowMap, vec4(uvz.xy + vec2(-0.9, -0.9) * texelStep, layer, uvz.z));
    lit += texture(uShadowMap, vec4(uvz.xy + vec2(0.9, -0.9) * texelStep, layer, uvz.z));
    lit += texture(uShadowMap, vec4(uvz.xy + vec2(-0.9, 0.9) * texelStep, layer, uvz.z));
    lit += texture(uShadowMap, vec4(uvz.xy + vec2(0.9, 0.9) * texelStep, layer, uvz.z));
    lit *= 0.25;
    // The last cascade fades out towards the shadow distance instead of ending in a line.
    float last = uShadowSplits[uShadowCascades - 1];
    float edge = clamp((last - viewDepth) / (0.15 * last), 0.0, 1.0);
    return mix(1.0, lit, edge);
}

void main() {
    if (vEmissive.w < 1.0 && vEmissive.w <= screenDoor(gl_FragCoord.xy)) discard;
    vec3 n = normalize(vNormal);
    vec3 toLight = -normalize(uLightDirection);
    float facing = dot(n, toLight);
    float diffuse = max(facing, 0.0);
    float viewDepth = dot(vWorld - uCameraPosition, uCameraForward);
    float shade = mix(1.0, sunlight(n, facing, viewDepth), uShadowStrength);
    vec4 texel = uLayered.x != 0 ? texture(uTextureLayers, vUv) : texture(uTexture, vUv.xy);
    vec3 glow = uLayered.y != 0 ? texture(uEmissiveLayers, vUv).rgb : texture(uEmissiveTexture, vUv.xy).rgb;
    vec4 albedo = vColour * texel;
    vec3 lit = albedo.rgb * (uAmbient + uLightColour * diffuse * shade) + vEmissive.rgb * glow;
    vec3 toFragment = vWorld - uCameraPosition;
    float distance = length(toFragment);
    float fog = uFog.z * clamp((distance - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColour = vec4(mix(lit, vFogColour, fog), albedo.a);
}
)";

// A triangle over the whole view, at the far plane.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel's far-plane point is taken back to world space, divided by w, and the camera position
// subtracted to get the view direction. Sky and glow use the same functions as the mesh fog, so a
// fully fogged surface matches the sky behind it; change one and the other must follow. The disc's
// edge is blended over a rim on both sides of uSunCos: at 0.999 the rim is 0.00035, so it runs
// from 0.99865 to 0.99935. uSunCos must stay below 1, since smoothstep is undefined when its two
// edges meet.
constexpr const char* kSkyFragment = DT_SKY_FUNCTION R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform float uSunCos; // cosine of the sun's angular radius
out vec4 fragColour;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    vec3 sunDir = -normalize(uLightDirection);
    vec3 colour = skyColour(dir) + sunGlow(dir, sunDir);
    float toSun = dot(dir, sunDir);
    float rim = (1.0 - uSunCos) * 0.35;
    float disc = smoothstep(uSunCos - rim, uSunCos + rim, toSun);
    colour = mix(colour, uSunColour, disc);
    // Half a step of noise per channel keeps the long gradient from banding on 8-bit screens.
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    colour += (noise - 0.5) / 255.0;
    fragColour = vec4(colour, 1.0);
}
)";

// Reads the same instance record and position attribute as the mesh pass, so one buffer layout
// serves both and a caster's shadow starts from the very place it is drawn. The fade is equal at
// all three corners of a triangle, so interpolation leaves it constant for the pattern test. One
// light matrix is applied per draw, so each cascade needs its own.
constexpr const char* kShadowVertex = DT_INSTANCE_INPUTS R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
out float vFade;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vFade = iEmissive.w;
    gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// A fading caster's shadow fades with it: the same pattern, softened by the filtered lookups.
constexpr const char* kShadowFragment = DT_SCREEN_DOOR R"(
in float vFade;
void main() {
    if (vFade < 1.0 && vFade <= screenDoor(gl_FragCoord.xy)) discard;
}
)";

// Positions are pixels counted from the bottom left with y upwards: on a 1280 by 720 uScreen, (0,
// 0) becomes (-1, -1) and (640, 360) becomes the centre (0, 0). Both parts of uScreen must be
// non-zero. All vertices get the same depth, so overlapping pieces can be ordered only by the
// order they are drawn in.
constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is read every time, so a plain coloured shape needs a white one bound. Alpha is
// multiplied too and no pixel is discarded, which leaves transparency to the blend state.
constexpr const char* kFlatFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv) * vColour; }
)";

#undef DT_INSTANCE_INPUTS
#undef DT_SKY_FUNCTION
#undef DT_SCREEN_DOOR

// Name and stage together are the key, so a name appears once per stage. The array's size is
// deduced, and an entry added here reaches both lookups below. The outputs of a vertex body must
// match the inputs of the fragment body under the same name, or the program won't link.
constexpr std::array kSources{
    ShaderSource{"mesh", ShaderStage::Vertex, kMeshVertex},
    ShaderSource{"mesh", ShaderStage::Fragment, kMeshFragment},
    ShaderSource{"sky", ShaderStage::Vertex, kSkyVertex},
    ShaderSource{"sky", ShaderStage::Fragment, kSkyFragment},
    ShaderSource{"shadow", ShaderStage::Vertex, kShadowVertex},
    ShaderSource{"shadow", ShaderStage::Fragment, kShadowFragment},
    ShaderSource{"flat", ShaderStage::Vertex, kFlatVertex},
    ShaderSource{"flat", ShaderStage::Fragment, kFlatFragment},
};

} // namespace

// The span views the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const ShaderSource> ShaderSources::all() {
    return kSources;
}

// Names are compared by content and case, so any string will do, not just the table's own
// literals, but it must not be null.
const char* ShaderSources::find(const char* name, ShaderStage stage) {
    // Stage is tested first, sparing a string comparison for entries of the other stage: "sky" at
    // Fragment compares "mesh", then matches at the fourth entry.
    for (const ShaderSource& s : kSources)
        if (s.stage == stage && std::strcmp(s.name, name) == 0) return s.body;
    // Reached for an unknown name, including one that differs only in case, so callers need to
    // check before using the body.
    return nullptr;
}

} // namespace engine
