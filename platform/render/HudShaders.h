/*
 * Supplies GLSL as string constants in two pairings: Vertex feeds FragmentBody, and CopyVertex
 * feeds CopyFragment. FragmentBody carries no version line and tests WITH_SHAPES, then KIND and
 * FILL when that is 0, so the text put before it has to supply all of these. Vertex encodes the
 * colour once per vertex and passes it flat, so flat colours, pictures and glyphs merely multiply
 * by it. Generated shapes are layered in linear light, then divided by alpha, encoded and
 * multiplied by alpha again, because the curve has to act on straight colour. A fill cut comes
 * first and discards pixels by their vLocal position.
 */
#pragma once
// GLSL of the HUD pass. Every HUD quad carries its kind: a flat colour, a
// sprite's pixels, a generated shape (signed distance functions, see
// SpriteShape.h), or a text glyph (signed distance field atlas) and its shadow.
// Output is premultiplied and sRGB-encoded; colours arrive linear.

namespace Platform::HudShaders {

// The codes in aParams travel as floats; the fragment shader adds 0.5 before truncating, so they
// survive as integers. A shape value of 66 means shape 2 drawn pressed (66 % 64 = 2, and 66 >=
// 64). Fill code 6 gives method 1 and origin 1, a vertical cut that keeps the top part. Glyphs use
// the fourth component as softness, so their fill code has to be 0 or the softness would be read
// as an amount. Flat outputs take one vertex's value per triangle, so a quad's corners need equal
// sizes and parameters. With uScreen at 800 by 600, position (400, 150) lands at (0, -0.5).
inline constexpr const char* Vertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // pixels, origin bottom left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;     // 0..1 across the picture
layout(location = 3) in vec2 aSize;      // the picture's size in pixels
layout(location = 4) in vec4 aColor;     // linear, straight alpha
layout(location = 5) in vec4 aParams;    // kind, shape (glyphs: edge), fill code, fill amount (glyphs: softness)
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
flat out vec2 vSize;
out vec4 vColor;         // linear, straight alpha (generated shapes)
flat out vec4 vDisplay;  // display values, premultiplied: the same for the whole quad
flat out vec4 vParams;
// The sRGB curve from three square roots (within two steps of 8 bits, near black).
vec3 EncodeColor(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return clamp(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, 0.0, 1.0);
}
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vSize = aSize;
    vColor = aColor;
    vDisplay = vec4(EncodeColor(aColor.rgb), 1.0) * aColor.a;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// For kept textures drawn one to one at full strength: the position and the
// texture coordinate only, so that the fragment shader is a single read.
inline constexpr const char* CopyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // pixels, origin bottom left
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Gives the same result as the picture kind with an opaque white tint and no fill cut, where the
// texel is multiplied by (1, 1, 1, 1). Tint, opacity and fill amount have no way in here, so a
// quad that needs one of them has to go through FragmentBody instead. The texel leaves unchanged,
// so the texture must already hold premultiplied, encoded colour, and blending must not multiply
// the source by its alpha again. CopyVertex keeps position and texture coordinate at locations 0
// and 1, as Vertex does, so both can read those attributes from the same vertex layout.
inline constexpr const char* CopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSprite;
out vec4 fragColor;
void main() { fragColor = texture(uSprite, vUv); }  // premultiplied, display values
)";

// Built in variants, since software GL runs every branch of a shader for every
// pixel: WITH_SHAPES 1 draws every kind, generated shapes included (into their
// cached textures, mostly); with 0, KIND picks the one kind a batch holds
// (0 flat colour, 1 picture, 3 text glyph or its shadow) and FILL whether its
// quads are cut to a fill amount.
inline constexpr const char* FragmentBody = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec2 vSize;
in vec4 vColor;
flat in vec4 vDisplay;
flat in vec4 vParams;
uniform sampler2D uSprite;
uniform sampler2D uFont;
out vec4 fragColor;

const float Pi = 3.14159265;

// The sRGB curve from three square roots (within two steps of 8 bits, near black).
vec3 Encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return clamp(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, 0.0, 1.0);
}

// Premultiplied layers in linear light.
vec4 Paint(vec3 color, float coverage) { return vec4(color * coverage, coverage); }
vec4 Over(vec4 top, vec4 bottom) { return top + bottom * (1.0 - top.a); }
float Cover(float d, float aa) { return clamp(0.5 - d / aa, 0.0, 1.0); }

#if WITH_SHAPES
float Box(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float Triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                     vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float Star(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float Heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return sqrt(dot(p - vec2(0.25, 0.75), p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
    return sqrt(min(dot(p - vec2(0.0, 1.0), p - vec2(0.0, 1.0)),
                    dot(p - 0.5 * max(p.x + p.y, 0.0), p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}
float Union(float a, float b, float k) {
    float h = clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return mix(b, a, h) - k * h * (1.0 - h);
}
vec2 Rotate(vec2 p, float degrees) {
    float a = radians(degrees);
    return mat2(cos(a), -sin(a), sin(a), cos(a)) * p;
}

// A cartoon glyph: a dark rim round the fill, a soft light from above.
vec4 Glyph(float d, vec3 c, float aa, vec2 p) {
    vec3 fill = c * mix(0.88, 1.08, clamp(p.y + 0.5, 0.0, 1.0));
    return Over(Paint(fill, Cover(d, aa)), Paint(c * 0.3, Cover(d - 0.045, aa)));
}

float Speaker(vec2 p) {
    float box = Box(p - vec2(-0.2, 0.0), vec2(0.075, 0.1), 0.02);
    // The cone: a convex quad as the intersection of its edges' half planes.
    vec2 a = vec2(-0.16, 0.1), b = vec2(0.03, 0.27);
    vec2 n = normalize(vec2(b.y - a.y, a.x - b.x));
    float top = dot(vec2(p.x, abs(p.y)) - a, -n);
    float cone = max(max(top, p.x - 0.03), -0.16 - p.x - 0.02);
    return min(box, cone) - 0.015;
}
float Wave(vec2 q, float radius) {
    float arc = abs(length(q) - radius) - 0.032;
    float wedge = (abs(q.y) - 1.1 * q.x) / 1.487;
    return max(arc, wedge);
}

vec4 Shape(int shape, vec3 c, bool pressed) {
    vec2 px = (vLocal - 0.5) * vSize;  // pixels from the centre
    float m = max(min(vSize.x, vSize.y), 1.0);
    vec2 p = px / m;                   // the short side spans -0.5 .. 0.5
    float aa = 1.0 / m;                // one pixel in those units
    vec2 halfPx = vSize * 0.5;

    if (shape == 0) return Paint(c, 1.0);
    if (shape == 40 || shape == 41) {  // the soft shadow under a raised shape; the quad is grown by 8% a side
        float grow = 0.08 * m / 1.16;
        vec2 inner = halfPx - grow;
        float r = shape == 41 ? min(inner.x, inner.y) : clamp(0.6 * min(inner.x, inner.y), 4.0, 64.0);
        float d = Box(px, inner, r);
        return Paint(c, 1.0 - smoothstep(-grow * 0.6, grow, d));
    }
    if (shape == 1) {  // Panel
        float r = clamp(0.1 * m, 4.0, 36.0);
        float d = Box(px, halfPx - 0.5, r);
        float border = max(1.5, 0.012 * m);
        vec3 body = c * mix(0.93, 1.05, vLocal.y);
        return Over(Paint(body, Cover(d + border, 1.0)), Paint(c * 0.72, Cover(d, 1.0)));
    }
    if (shape == 2) {  // Button: a top face over a darker lip
        float r = clamp(0.3 * m, 6.0, 64.0);
        float lip = (pressed ? 0.03 : 0.09) * vSize.y;
        float whole = Box(px, halfPx - 0.5, r);
        vec2 faceHalf = vec2(halfPx.x - 0.5, halfPx.y - 0.5 - lip * 0.5);
        float face = Box(px - vec2(0.0, lip * 0.5), faceHalf, r);
        float t = clamp((px.y - lip * 0.5 + faceHalf.y) / (2.0 * faceHalf.y), 0.0, 1.0);
        vec3 top = c * mix(0.94, 1.12, t);
        float gloss = smoothstep(0.52, 0.6, t) * 0.14 * Cover(face + 0.06 * m, 1.0);
        vec4 result = Paint(c * 0.58, Cover(whole, 1.0));
        result = Over(Paint(top, Cover(face, 1.0)), result);
        return Over(Paint(vec3(1.0), gloss), result);
    }
    if (shape == 3) {  // Pill
        float d = Box(px, halfPx - 0.5, min(halfPx.x, halfPx.y) - 0.5);
        vec3 body = c * mix(0.82, 1.1, vLocal.y);
        float shine = smoothstep(0.55, 0.7, vLocal.y) * (1.0 - smoothstep(0.78, 0.9, vLocal.y)) * 0.18;
        return Over(Paint(vec3(1.0), shine * Cover(d + 2.0, 1.0)), Paint(body, Cover(d, 1.0)));
    }
    if (shape == 4) {  // Disc
        float d = length(p) - 0.5 + aa;
        vec3 body = c * mix(1.1, 0.82, clamp(length(p - vec2(-0.15, 0.18)) / 0.75, 0.0, 1.0));
        return Paint(body, Cover(d, aa));
    }
    if (shape == 5) return Paint(c, Cover(abs(length(p) - 0.43) - 0.055, aa));  // Ring
    if (shape == 6) {  // Check
        float d = min(Segment(p, vec2(-0.28, 0.02), vec2(-0.08, -0.19)), Segment(p, vec2(-0.08, -0.19), vec2(0.3, 0.23))) - 0.085;
        return Glyph(d, c, aa, p);
    }
    if (shape == 7) {  // Cross
        float d = min(Segment(p, vec2(-0.24, -0.24), vec2(0.24, 0.24)), Segment(p, vec2(-0.24, 0.24), vec2(0.24, -0.24))) - 0.085;
        return Glyph(d, c, aa, p);
    }
    if (shape == 8) return Glyph(Triangle(p, vec2(-0.17, -0.27), vec2(-0.17, 0.27), vec2(0.29, 0.0)) - 0.04, c, aa, p);
    if (shape == 9) {  // Pause
        float d = min(Box(p - vec2(-0.13, 0.0), vec2(0.075, 0.27), 0.04), Box(p - vec2(0.13, 0.0), vec2(0.075, 0.27), 0.04));
        return Glyph(d, c, aa, p);
    }
    if (shape == 10) {  // SoundOn
        float d = min(Speaker(p - vec2(-0.04, 0.0)), min(Wave(p - vec2(0.0, 0.0), 0.16), Wave(p - vec2(0.0, 0.0), 0.29)));
        return Glyph(d, c, aa, p);
    }
    if (shape == 11) {  // SoundOff
        vec2 q = p - vec2(0.21, 0.0);
        float cross = min(Segment(q, vec2(-0.09, -0.09), vec2(0.09, 0.09)), Segment(q, vec2(-0.09, 0.09), vec2(0.09, -0.09))) - 0.035;
        return Glyph(min(Speaker(p - vec2(-0.06, 0.0)), cross), c, aa, p);
    }
    if (shape == 12) return Glyph(Star(p - vec2(0.0, -0.02), 0.42, 0.45) - 0.02, c, aa, p);
    if (shape == 13) {  // Heart
        vec2 q = vec2(p.x, p.y + 0.4) / 0.8;
        return Glyph(Heart(q) * 0.8, c, aa, p);
    }
    if (shape == 14) {  // Coin
        float r = length(p);
        vec4 result = Paint(c * 0.45, Cover(r - 0.5 + aa, aa));
        result = Over(Paint(c * mix(1.12, 0.85, clamp(length(p - vec2(-0.12, 0.14)) / 0.6, 0.0, 1.0)), Cover(r - 0.45, aa)), result);
        result = Over(Paint(c * 0.7, Cover(abs(r - 0.33) - 0.025, aa)), result);
        return Over(Paint(vec3(1.0), 0.35 * Cover(length(p - vec2(-0.17, 0.17)) - 0.06, aa * 4.0)), result);
    }
    if (shape == 15) {  // Hand: a pointing index finger over a fist
        float finger = Segment(p, vec2(-0.06, -0.02), vec2(-0.06, 0.36)) - 0.075;
        float palm = Box(p - vec2(0.02, -0.22), vec2(0.19, 0.17), 0.11);
        float knuckles = min(min(Segment(p, vec2(0.04, -0.05), vec2(0.04, 0.02)), Segment(p, vec2(0.14, -0.07), vec2(0.14, -0.01))) - 0.065,
                             Segment(p, vec2(0.22, -0.12), vec2(0.22, -0.06)) - 0.055);
        float thumb = Segment(p, vec2(-0.2, -0.2), vec2(-0.24, -0.04)) - 0.065;
        float d = Union(Union(finger, palm, 0.05), Union(knuckles, thumb, 0.03), 0.04);
        float creases = min(Segment(p, vec2(0.09, -0.12), vec2(0.09, -0.04)), Segment(p, vec2(0.18, -0.15), vec2(0.18, -0.08))) - 0.008;
        vec4 result = Over(Paint(c, Cover(d, aa)), Paint(c * 0.18, Cover(d - 0.04, aa)));
        return Over(Paint(c * 0.45, Cover(creases, aa) * Cover(d + 0.02, aa)), result);
    }
    if (shape == 16) {  // Stamp
        vec2 q = Rotate(p, -14.0);
        float outer = abs(length(q) - 0.44) - 0.04;
        float inner = abs(length(q) - 0.35) - 0.018;
        float star = Star(q, 0.2, 0.45) - 0.01;
        float d = min(min(outer, inner), star);
        // Uneven ink, as a rubber stamp leaves it.
        float ink = 0.82 + 0.18 * sin(q.x * 41.0 + sin(q.y * 23.0) * 2.0) * sin(q.y * 37.0);
        return Paint(c, Cover(d, aa) * ink);
    }
    if (shape == 17) {  // Arrow
        float shaft = Box(p - vec2(-0.12, 0.0), vec2(0.18, 0.075), 0.03);
        float head = Triangle(p, vec2(0.0, -0.26), vec2(0.0, 0.26), vec2(0.32, 0.0)) - 0.02;
        return Glyph(min(shaft, head), c, aa, p);
    }
    if (shape == 18) {  // Face: a stitched-up zombie
        float head = Box(p - vec2(0.0, -0.02), vec2(0.34, 0.4), 0.3);
        vec3 skin = c * mix(0.8, 1.08, clamp(0.6 - length(p - vec2(-0.08, 0.12)), 0.0, 1.0) * 1.4);
        vec4 result = Over(Paint(skin, Cover(head, aa)), Paint(c * 0.3, Cover(head - 0.035, aa)));
        float hair = max(head + 0.0, -(p.y - 0.27 - 0.03 * sin(p.x * 40.0)));
        result = Over(Paint(c * 0.35, Cover(hair, aa)), result);
        vec2 le = p - vec2(-0.14, 0.06), re = p - vec2(0.14, 0.08);
        float eyes = min(length(le) - 0.09, length(re) - 0.068);
        result = Over(Paint(vec3(0.96, 0.95, 0.86), Cover(eyes, aa)), Over(Paint(c * 0.25, Cover(eyes - 0.02, aa)), result));
        float pupils = min(length(le - vec2(0.02, -0.01)) - 0.035, length(re - vec2(-0.015, 0.005)) - 0.028);
        result = Over(Paint(vec3(0.1), Cover(pupils, aa)), result);
        float brows = min(Segment(p, vec2(-0.24, 0.19), vec2(-0.06, 0.15)), Segment(p, vec2(0.06, 0.17), vec2(0.22, 0.2))) - 0.018;
        float mouth = Segment(p, vec2(-0.16, -0.19), vec2(0.15, -0.17)) - 0.016;
        float stitches = 1e3;
        for (int i = 0; i < 4; ++i) {
            float x = -0.11 + 0.075 * float(i);
            stitches = min(stitches, Segment(p, vec2(x, -0.23), vec2(x + 0.01, -0.13)) - 0.009);
        }
        float scar = min(Segment(p, vec2(0.05, 0.33), vec2(0.22, 0.24)) - 0.01,
                         min(Segment(p, vec2(0.1, 0.27), vec2(0.12, 0.33)), Segment(p, vec2(0.16, 0.24), vec2(0.18, 0.3))) - 0.008);
        float lines = min(min(brows, mouth), min(stitches, scar));
        return Over(Paint(c * 0.2, Cover(lines, aa)), result);
    }
    if (shape == 19) {  // Tooth
        float crown = Box(p - vec2(0.0, 0.12), vec2(0.27, 0.2), 0.16);
        float roots = min(Segment(p, vec2(-0.13, 0.0), vec2(-0.16, -0.33)), Segment(p, vec2(0.13, 0.0), vec2(0.16, -0.33))) - 0.095;
        float d = Union(crown, roots, 0.06);
        vec4 result = Glyph(d, c, aa, p);
        return Over(Paint(vec3(1.0), 0.5 * Cover(Segment(p, vec2(-0.15, 0.2), vec2(-0.06, 0.26)) - 0.025, aa * 2.0)), result);
    }
    if (shape == 20) {  // Brain
        float d = Union(Box(p - vec2(-0.14, 0.02), vec2(0.2, 0.26), 0.19), Box(p - vec2(0.14, 0.02), vec2(0.2, 0.26), 0.19), 0.02);
        d = Union(d, Segment(p, vec2(0.02, -0.2), vec2(0.06, -0.32)) - 0.05, 0.05);
        float folds = abs(p.x) - 0.008;
        folds = min(folds, abs(p.y - 0.09 - 0.05 * sin(p.x * 22.0)) - 0.012);
        folds = min(folds, abs(p.y + 0.08 - 0.05 * sin(p.x * 19.0 + 1.3)) - 0.012);
        vec4 result = Glyph(d, c, aa, p);
        return Over(Paint(c * 0.55, Cover(folds, aa) * Cover(d + 0.06, aa)), result);
    }
    if (shape == 21) {  // Glow
        float r = length((vLocal - 0.5) * 2.0);
        float g = clamp(1.0 - r, 0.0, 1.0);
        return Paint(c, g * g);
    }
    if (shape == 22) return Paint(c * mix(0.65, 1.1, vLocal.y), 1.0);  // Gradient
    return Paint(c, 1.0);
}

#endif

bool InFill(int code, float amount) {
    int method = (code - 1) / 4;
    int origin = (code - 1) - method * 4;
    bool horizontal = origin == 0 ? vLocal.x <= amount : vLocal.x >= 1.0 - amount;
    bool vertical = origin == 0 ? vLocal.y <= amount : vLocal.y >= 1.0 - amount;
    // Radial: from the origin's side (bottom, left, top, right), clockwise.
    vec2 v = vLocal - 0.5;
    vec2 s = origin == 0 ? vec2(0, -1) : origin == 1 ? vec2(-1, 0) : origin == 2 ? vec2(0, 1) : vec2(1, 0);
    float angle = atan(v.x * s.y - v.y * s.x, dot(s, v));
    bool radial = amount >= 1.0 || fract(angle / (2.0 * Pi) + 1.0) <= amount;
    return method == 0 ? horizontal : method == 1 ? vertical : radial;
}

// A text glyph from the distance field: vParams.y is where its edge lies, vParams.w how soft it is.
float GlyphCoverage() {
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d), 1e-4) * vParams.w;
    return smoothstep(vParams.y - w, vParams.y + w, d);
}

#if WITH_SHAPES
void main() {
    int kind = int(vParams.x + 0.5);
    int fill = int(vParams.z + 0.5);
    if (fill > 0 && !InFill(fill, vParams.w)) discard;
    if (kind == 0) {
        fragColor = vDisplay;
    } else if (kind == 1) {
        fragColor = texture(uSprite, vUv) * vDisplay;  // premultiplied, display values
    } else if (kind == 2) {
        int shape = int(vParams.y + 0.5);
        vec4 s = Shape(shape % 64, vColor.rgb, shape >= 64);
        vec3 straight = s.a > 0.0 ? s.rgb / s.a : vec3(0.0);
        fragColor = vec4(Encode(straight), 1.0) * s.a * vColor.a;
    } else {
        fragColor = vDisplay * GlyphCoverage();
    }
}
#else
void main() {
#if FILL
    if (!InFill(int(vParams.z + 0.5), vParams.w)) discard;
#endif
#if KIND == 0
    fragColor = vDisplay;
#elif KIND == 1
    fragColor = texture(uSprite, vUv) * vDisplay;  // premultiplied, display values
#else
    fragColor = vDisplay * GlyphCoverage();
#endif
}
#endif
)";

}  // namespace Platform::HudShaders
