#pragma once
// GLSL of the full-screen passes after the 3D pass: edge smoothing (the 3D
// frame copied with the steps along its edges softened) and filtering a smaller
// 3D frame up to the window's size.

namespace Platform::PostShaders {

// A full-screen triangle.
inline constexpr const char* Vertex = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* EdgesFragment = R"(#version 330 core
uniform sampler2D uFrame;  // display values
uniform ivec2 uLast;       // the last pixel's coordinates
out vec4 fragColor;

// Software GL runs every line of a shader for every pixel (both sides of a
// branch), so this pass is kept to five plain reads and no branch: where the
// brightness steps sharply, the pixel is blended with its two neighbours
// across the step, which turns a staircase into a ramp. Green stands in for
// brightness: it carries most of it, and costs nothing.
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 c = texelFetch(uFrame, p, 0).rgb;
    vec3 n = texelFetch(uFrame, min(p + ivec2(0, 1), uLast), 0).rgb;
    vec3 s = texelFetch(uFrame, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 e = texelFetch(uFrame, min(p + ivec2(1, 0), uLast), 0).rgb;
    vec3 w = texelFetch(uFrame, max(p - ivec2(1, 0), ivec2(0)), 0).rgb;
    float lo = min(min(min(n.g, s.g), min(e.g, w.g)), c.g);
    float hi = max(max(max(n.g, s.g), max(e.g, w.g)), c.g);
    float range = hi - lo;
    // An edge runs across the pair that differs most from the centre.
    float acrossVertical = abs(n.g + s.g - 2.0 * c.g);
    float acrossHorizontal = abs(e.g + w.g - 2.0 * c.g);
    vec3 across = acrossVertical >= acrossHorizontal ? (n + s) * 0.5 : (e + w) * 0.5;
    // How much a pixel stands out from its neighbours: full on a lone step, little inside a ramp.
    float standOut = clamp(abs((n.g + s.g + e.g + w.g) * 0.25 - c.g) / max(range, 1e-4), 0.0, 1.0);
    float amount = smoothstep(0.03, 0.2, range) * (0.25 + 0.4 * standOut);
    fragColor = vec4(mix(c, across, amount), 1.0);
}
)";

// One texture read (filtered or not, as the frame's texture says): a smaller
// frame stretched over the whole window. Kept to
// an interpolated coordinate and a plain texture read, which software GL can
// run through its fast path for simple copies.
inline constexpr const char* UpscaleVertex = R"(#version 330 core
out vec2 vUv;
// A quad over exactly the frame (a strip of four), which is what that fast path looks for.
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* UpscaleFragment = R"(#version 330 core
uniform sampler2D uFrame;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uFrame, vUv); }
)";

}  // namespace Platform::PostShaders
