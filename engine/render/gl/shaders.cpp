/*
 * Holds the GLSL sources of two programs: one for meshes with lighting, fog and silhouettes, one
 * for a sky gradient. The bodies have no version line because BuildProgram's compile step puts one
 * in front. The backend finds uniforms by name, so renaming one here means changing its lookup
 * there.
 */
#include "engine/render/gl/shaders.h"

namespace engine::gl {

// Texture scale is applied before offset: u = 0.25 with scale 2 and offset 0.5 gives 1.0. World
// position is passed on for lighting and fog.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform vec4 u_textureST;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_color = a_color;
    v_uv = a_uv * u_textureST.xy + u_textureST.zw;
    gl_Position = u_viewProjection * world;
}
)";

// A point light fades to 0 at its range; halfway there, fade is 0.75 / 7.25, about 0.10. The small
// minimums prevent division by zero. Linear fog from 10 to 30 leaves half the surface colour at
// distance 20. Silhouette alpha grows from 0.4 of the tint's where the surface faces the eye to
// its full value at the outline.
const char* const kSurfaceFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_mainTexture;
uniform vec4 u_color;
uniform int u_lit;
uniform vec3 u_eye;
uniform vec3 u_ambient;
uniform int u_hasDirectional;
uniform vec3 u_lightDirection;   // towards the light
uniform vec3 u_lightColor;       // colour x intensity
uniform int u_pointCount;
uniform vec3 u_pointPosition[4];
uniform vec3 u_pointColor[4];
uniform float u_pointRange[4];
uniform int u_fogMode;           // 0 none, 1 linear, 2 exp, 3 exp2
uniform vec3 u_fogColor;
uniform vec3 u_fogParams;        // start, end, density
uniform int u_flat;              // 1: an x-ray silhouette in u_color, strongest at the outline
void main() {
    if (u_flat == 1) {
        float facing = abs(dot(normalize(v_normal), normalize(u_eye - v_world)));
        o_color = vec4(u_color.rgb, u_color.a * (0.4 + 0.6 * (1.0 - facing)));
        return;
    }
    vec4 albedo = texture(u_mainTexture, v_uv) * v_color * u_color;
    vec3 rgb = albedo.rgb;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        vec3 light = u_ambient;
        if (u_hasDirectional == 1) light += u_lightColor * max(dot(n, u_lightDirection), 0.0);
        for (int i = 0; i < 4; ++i) {
            if (i >= u_pointCount) break;
            vec3 toLight = u_pointPosition[i] - v_world;
            float d = length(toLight);
            float t = clamp(d / max(u_pointRange[i], 1e-4), 0.0, 1.0);
            float fade = (1.0 - t * t) / (1.0 + 25.0 * t * t);
            light += u_pointColor[i] * max(dot(n, toLight / max(d, 1e-4)), 0.0) * fade;
        }
        rgb *= light;
    }
    if (u_fogMode != 0) {
        float d = length(v_world - u_eye);
        float f = 1.0;
        if (u_fogMode == 1) f = (u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 1e-4);
        else if (u_fogMode == 2) f = exp(-u_fogParams.z * d);
        else { float x = u_fogParams.z * d; f = exp(-x * x); }
        rgb = mix(u_fogColor, rgb, clamp(f, 0.0, 1.0));
    }
    o_color = vec4(rgb, albedo.a);
}
)";

// One triangle over the whole viewport; the fragment finds its view direction.
const char* const kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes; the line between them is the view direction,
// for perspective and orthographic cameras alike. The power 0.6 moves the gradient away from the
// horizon quickly: at y = 0.5 the colour is already about 66% top.
const char* const kSkyFragment = R"(
in vec2 v_ndc;
out vec4 o_color;
uniform mat4 u_inverseViewProjection;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
void main() {
    vec4 a = u_inverseViewProjection * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(u_horizon, u_top, pow(y, 0.6)) : mix(u_horizon, u_bottom, pow(-y, 0.6));
    o_color = vec4(c, 1.0);
}
)";

}  // namespace engine::gl
