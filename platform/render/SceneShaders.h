/*
 * Provides the GLSL for four kinds of draw: shaded meshes, a depth-only pass seen from the light,
 * a flat grey pass and a backdrop. The mesh vertex stage splits the light into vBase, which
 * shadows leave alone, and vDirect; the fragment stage scales vDirect by the shadow factor, adds
 * the two, compresses bright values and encodes the result. The two mesh bodies have no #version
 * line, so a version and then the three defines go in front of both, with the same values, or the
 * outputs of one stage do not pair with the inputs of the other.
 */
#pragma once
// GLSL of the 3D pass: lit meshes, their shadow depth, and the background.
// Lighting is done in linear light and written sRGB-encoded, since the frame
// target stores display values (the HUD then blends as pictures expect).

namespace Platform::SceneShaders {

// The lit meshes come in variants, chosen per draw: software GL runs both sides
// of a branch, so features a draw does not need are compiled out rather than
// skipped. Each source is preceded by
//   #define UNLIT 0|1         colour and emission only
//   #define SHADOW_TAPS 0|1|2 shadow map lookups per pixel (2: soft edges)
//   #define SPECULAR 0|1      a per-pixel highlight (sharp ones); broad ones are lit per vertex
inline constexpr const char* MeshVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;         // per instance: one draw shows every copy of a mesh
layout(location = 6) in mat3 aNormalMatrix;  // per instance
layout(location = 9) in vec3 aAlbedo;        // per instance, linear
layout(location = 10) in vec3 aEmission;     // per instance
// Per instance: a broad highlight's colour and strength (zero for none), and its shininess.
layout(location = 11) in vec4 aVertexSpecular;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;      // unit vector towards the light
uniform vec3 uLightColor;   // colour times intensity
uniform vec3 uAmbient;
uniform int uDoubleSided;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;   // world units
out vec3 vBase;          // what the shadow leaves: ambient, rim, emission, the light's share off the shadowed side
#if !UNLIT
out vec3 vDirect;        // the light that the shadow map may take away
#endif
#if SHADOW_TAPS > 0
out vec3 vShadowCoord;   // 0..1 in the shadow map; the light's projection is orthographic, so it interpolates exactly
#endif
#if SPECULAR
out vec3 vNormal;
out vec3 vHalf;          // between the light and the eye, for the highlight
#endif

// x^k without pow(): (1 - (1 - x) k / 4)^4 follows it closely where the
// highlight is, at a fraction of the cost on software GL.
float Highlight(float x, float k) {
    float t = max(1.0 - (1.0 - max(x, 0.0)) * k * 0.25, 0.0);
    t *= t;
    return t * t;
}

// The smooth terms are lit per vertex, which low-poly shapes do not tell apart
// from per pixel; shadow and sharp highlights stay per pixel. The fragment
// shader then mostly adds the two colours the shadow splits the light into.
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vec3 albedo = aAlbedo;
#if UNLIT
    vBase = albedo + aEmission;
#else
    vec3 n = normalize(aNormalMatrix * aNormal);
    vec3 v = normalize(uCameraPosition - world.xyz);
    if (uDoubleSided != 0 && dot(n, v) < 0.0) n = -n;
    vec3 h = normalize(uToLight + v);
#if SPECULAR
    vNormal = n;
    vHalf = h;
#endif
#if SHADOW_TAPS > 0
    // Pushed out along the normal so that a surface does not shadow itself.
    vShadowCoord = (uLightViewProjection * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz * 0.5 + 0.5;
#endif
    float ndl = dot(n, uToLight);
    // Wrapped Lambert: the terminator softens, so low-poly shapes read as rounded.
    float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
    float shadowMask = smoothstep(-0.15, 0.15, ndl);  // the shadow map applies on the lit side only
    // Sky above, warm bounce below.
    vec3 ambient = mix(uAmbient * vec3(0.62, 0.55, 0.5), uAmbient * 1.15, n.y * 0.5 + 0.5);
    // A gentle rim lifts silhouettes off the background.
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float rim = edge * edge * edge * 0.22;
    vec3 direct = albedo * uLightColor * (diffuse * 0.9);
    vBase = albedo * ambient + uAmbient * 1.15 * rim * (0.4 + 0.6 * albedo) + aEmission + direct * (1.0 - shadowMask);
    vDirect = direct * shadowMask + aVertexSpecular.rgb * (Highlight(dot(n, h), aVertexSpecular.a) * step(0.0, ndl));
#endif
}
)";

// The factor from Shadow() scales both vDirect and the per-pixel highlight, so a fully shadowed
// pixel keeps just vBase. The interpolated normal and half vector are normalized again because
// blending shortens them, and step() cuts the highlight where the surface faces away from the
// light. Highlight falls to zero at a distance set by the exponent: with 40, x = 0.95 gives t =
// 0.5 and a result of 0.0625, and x = 0.9 or less gives 0. Shoulder has to run before EncodeSrgb,
// whose clamp would flatten everything above 1: it turns 1.0 into 0.9 and 1.8 into about 0.97.
inline constexpr const char* MeshFragmentBody = R"(
in vec3 vBase;
#if !UNLIT
in vec3 vDirect;
#endif
#if SHADOW_TAPS > 0
in vec3 vShadowCoord;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
#endif
#if SPECULAR
in vec3 vNormal;
in vec3 vHalf;
uniform vec3 uToLight;
uniform vec3 uSpecularColor;  // the light's colour times the highlight's strength
uniform float uShininess;     // Blinn-Phong exponent
#endif
uniform vec4 uColor;          // linear; alpha is the coverage
out vec4 fragColor;

// The sRGB curve from three square roots (within two steps of 8 bits, near black):
// much cheaper than pow() on software GL.
vec3 EncodeSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return clamp(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, 0.0, 1.0);
}

// Keeps bright highlights from clipping into flat patches: identity up to 0.8,
// then a soft shoulder towards 1.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, 0.8) + over / (1.0 + over / 0.2);
}

#if SHADOW_TAPS == 0
uniform float uShadowLevel;  // 1 lit all over, 0 in the dark all over
#endif

float Shadow() {
#if SHADOW_TAPS == 0
    return uShadowLevel;
#else
    // Outside the map the border reads as far away: nothing there is in shadow.
    vec3 s = vShadowCoord;
#if SHADOW_TAPS == 1
    return texture(uShadowMap, s);
#else
    // Two bilinear compare taps (eight texels), offset diagonally: soft edges at a
    // cost software GL can carry.
    float sum = texture(uShadowMap, vec3(s.xy + vec2(-0.6, -0.3) * uShadowTexel, s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(0.6, 0.3) * uShadowTexel, s.z));
    return sum * 0.5;
#endif
#endif
}

#if SPECULAR
float Highlight(float x, float k) {
    float t = max(1.0 - (1.0 - max(x, 0.0)) * k * 0.25, 0.0);
    t *= t;
    return t * t;
}
#endif

void main() {
#if UNLIT
    vec3 color = vBase;
#else
    float shadow = Shadow();
    vec3 color = vBase + vDirect * shadow;
#if SPECULAR
    vec3 n = normalize(vNormal);
    color += uSpecularColor * (Highlight(dot(n, normalize(vHalf)), uShininess) * step(0.0, dot(n, uToLight)) * shadow);
#endif
#endif
    fragColor = vec4(EncodeSrgb(Shoulder(color)), uColor.a);
}
)";

// Attribute locations 0 and 2 match the mesh vertex stage, so the same vertex layout can feed
// both. uLightViewProjection must be the matrix the mesh pass gets, or its lookups compare against
// depths from another view. The mesh stage maps -1..1 to 0..1 without dividing by w, which holds
// only while this matrix is orthographic. Casters are drawn where they stand; the normal offset is
// applied to the receiving side alone.
inline constexpr const char* DepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;  // per instance
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

// Nothing is output because the rasterizer supplies the depth from gl_Position. With no discard
// and no alpha read, a triangle casts its whole area, however transparent its colour is.
inline constexpr const char* DepthFragment = R"(#version 330 core
void main() {}
)";

// The floor pass: depth and one flat colour.
inline constexpr const char* FlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;  // per instance
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

// The grey is written as a display value, without EncodeSrgb, and depends on no uniform, so light,
// material and shadow cannot change it.
inline constexpr const char* FlatFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(0.5, 0.5, 0.5, 1.0); }
)";

// A full-screen triangle: the camera's background colour, a touch lighter at
// the top, so an empty sky is not a flat fill.
inline constexpr const char* BackgroundVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The vertices land at (-1,-1), (3,-1) and (-1,3), so vHeight runs to 2 on the triangle but from 0
// at the bottom to 1 at the top of the screen. A channel of 0.5 thus becomes 0.39 at the bottom
// and 0.56 at the top. Depth is 1, the far plane, so a depth test of "less" against a buffer
// cleared to 1 would reject it. EncodeSrgb has to stay equal to the mesh version, or the same
// linear colour would look different in the two passes.
inline constexpr const char* BackgroundFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uBackground;  // linear
out vec4 fragColor;
// The sRGB curve from three square roots (within two steps of 8 bits, near black):
// much cheaper than pow() on software GL.
vec3 EncodeSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return clamp(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, 0.0, 1.0);
}
void main() {
    vec3 c = uBackground * mix(0.78, 1.12, clamp(vHeight, 0.0, 1.0));
    fragColor = vec4(EncodeSrgb(c), 1.0);
}
)";

}  // namespace Platform::SceneShaders
