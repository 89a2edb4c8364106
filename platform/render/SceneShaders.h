#pragma once
// GLSL of the 3D pass: lit meshes, their shadow depth, and the background.
// Lighting is done in linear light and written sRGB-encoded, since the frame
// target stores display values (the HUD then blends as pictures expect).

namespace Platform::SceneShaders {

inline constexpr const char* MeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;   // unit vector towards the light
uniform vec3 uAmbient;
uniform int uDoubleSided;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec3 vAmbient;       // sky above, warm bounce below
out float vDiffuse;      // wrapped Lambert, before shadow
out float vShadowMask;   // how much the shadow map applies (none on the unlit side)
out float vRim;
// The smooth terms are lit per vertex, which low-poly shapes do not tell apart
// from per pixel; shadow and highlight, which are sharp, stay per pixel.
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 v = normalize(uCameraPosition - world.xyz);
    if (uDoubleSided != 0 && dot(n, v) < 0.0) n = -n;
    vNormal = n;
    float ndl = dot(n, uToLight);
    // Wrapped Lambert: the terminator softens, so low-poly shapes read as rounded.
    vDiffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
    vShadowMask = smoothstep(-0.15, 0.15, ndl);
    vec3 sky = uAmbient * 1.15;
    vec3 ground = uAmbient * vec3(0.62, 0.55, 0.5);
    vAmbient = mix(ground, sky, n.y * 0.5 + 0.5);
    // A gentle rim lifts silhouettes off the background.
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    vRim = edge * edge * edge * 0.22;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* MeshFragment = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec3 vAmbient;
in float vDiffuse;
in float vShadowMask;
in float vRim;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;     // colour times intensity
uniform vec3 uAmbient;
uniform vec4 uColor;          // linear
uniform vec3 uEmission;
uniform float uSmoothness;
uniform int uUnlit;
uniform int uShadows;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;  // world units
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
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

float Shadow(vec3 normal) {
    if (uShadows == 0 || vShadowMask <= 0.0) return 1.0;
    vec4 p = uLightViewProjection * vec4(vWorldPosition + normal * uShadowNormalOffset, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    // Two bilinear compare taps (eight texels), offset diagonally: soft edges at a
    // cost software GL can carry.
    float sum = texture(uShadowMap, vec3(s.xy + vec2(-0.6, -0.3) * uShadowTexel, s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(0.6, 0.3) * uShadowTexel, s.z));
    return sum * 0.5;
}

void main() {
    vec3 albedo = uColor.rgb;
    if (uUnlit != 0) {
        fragColor = vec4(EncodeSrgb(Shoulder(albedo + uEmission)), uColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    float shadow = Shadow(n);
    float lit = vDiffuse * mix(1.0, shadow, vShadowMask);
    vec3 color = albedo * (vAmbient + uLightColor * lit * 0.9) + uAmbient * 1.15 * vRim * (0.4 + 0.6 * albedo) + uEmission;
    // Blinn-Phong, tighter and brighter as the surface gets smoother; matte surfaces skip it.
    if (uSmoothness > 0.02) {
        vec3 v = normalize(uCameraPosition - vWorldPosition);
        vec3 h = normalize(uToLight + v);
        float shininess = exp2(2.0 + 9.0 * uSmoothness);
        float specular = pow(max(dot(n, h), 0.0), shininess) * (0.04 + 0.5 * uSmoothness * uSmoothness)
                       * (shininess + 8.0) / 24.0 * step(0.0, dot(n, uToLight)) * shadow;
        color += uLightColor * specular;
    }
    fragColor = vec4(EncodeSrgb(Shoulder(color)), uColor.a);
}
)";

inline constexpr const char* DepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0)); }
)";

inline constexpr const char* DepthFragment = R"(#version 330 core
void main() {}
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
