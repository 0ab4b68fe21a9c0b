#pragma once

// Private to render/: the programs. Every fragment shader writes premultiplied alpha, so
// one blend function serves translucent meshes, sprites, glyphs and emoji alike.

namespace platform::shaders {

// Attribute locations shared by the mesh layout (position, normal, uv) and the line layout
// (position, colour).
inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
out vec3 v_normal;
void main() {
    v_normal = u_normalMatrix * a_normal;
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
)";

// highp: the software rasteriser pays for mediump with conversions to half floats and back, and
// every ES 3.0 GPU has highp in fragment shaders.
inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
uniform vec4 u_colour;
uniform vec3 u_toLight;
uniform vec3 u_lightColour;
uniform vec3 u_ambient;
out vec4 o_colour;
void main() {
    float diffuse = max(dot(normalize(v_normal), u_toLight), 0.0);
    vec3 rgb = u_colour.rgb * (u_ambient + u_lightColour * diffuse);
    o_colour = vec4(rgb * u_colour.a, u_colour.a);
}
)";

// Lit meshes whose every triangle is flat (boxes, discs): the light is the same all over a face,
// so it is worked out at the vertices and the fragments only copy it.
inline constexpr const char* kFacetedVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform vec4 u_colour;
uniform vec3 u_toLight;
uniform vec3 u_lightColour;
uniform vec3 u_ambient;
flat out vec4 v_colour;
void main() {
    float diffuse = max(dot(normalize(u_normalMatrix * a_normal), u_toLight), 0.0);
    vec3 rgb = u_colour.rgb * (u_ambient + u_lightColour * diffuse);
    v_colour = vec4(rgb * u_colour.a, u_colour.a);
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kFacetedFragment = R"(#version 300 es
precision highp float;
flat in vec4 v_colour;
out vec4 o_colour;
void main() {
    o_colour = v_colour;
}
)";

inline constexpr const char* kUnlitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform vec4 u_uvRect;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = u_uvRect.xy + a_uv * u_uvRect.zw;
    v_colour = a_colour;
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
)";

// highp: atlas coordinates need more than mediump's ten bits.
inline constexpr const char* kUnlitFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform vec4 u_colour;
out vec4 o_colour;
void main() {
    vec4 c = u_colour * v_colour;
    o_colour = texture(u_texture, v_uv) * vec4(c.rgb * c.a, c.a);
}
)";

inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    vec2 ndc = a_position / u_screenSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() {
    o_colour = texture(u_texture, v_uv) * vec4(v_colour.rgb * v_colour.a, v_colour.a);
}
)";

// Plain-coloured interface quads (panels, bars) sample nothing.
inline constexpr const char* kPlainUiFragment = R"(#version 300 es
precision highp float;
in vec4 v_colour;
out vec4 o_colour;
void main() {
    o_colour = vec4(v_colour.rgb * v_colour.a, v_colour.a);
}
)";

}  // namespace platform::shaders
