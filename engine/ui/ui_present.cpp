/*
 * Draws Dear ImGui draw lists with OpenGL into the frame target of the current backend. Install
 * hands Present to UIDraw; Present makes the shader and buffers when it meets a new context,
 * uploads the textures the frame names, sets the GL state and then issues one indexed draw per
 * visible command. The textures must come before the state, because an upload can rebind
 * framebuffers. The GL names sit in a single static object that serves one context at a time.
 */
#include "engine/ui/ui_present.h"

#include "engine/log/log.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/ui/ui_draw.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {
namespace {

const char* const kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    // Picture coordinates run from the top; Texture2D rows (and render targets) start at the bottom.
    v_uv = vec2(a_uv.x, 1.0 - a_uv.y);
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// Dear ImGui's colours and the engine's pictures carry straight (not premultiplied) alpha.
const char* const kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
uniform sampler2D u_texture;
void main() {
    o_color = v_color * texture(u_texture, v_uv);
}
)";

// The presenter's own names in one context. They are never deleted: names live as long as their
// context, and when the backend changes the old context is no longer current (or already gone).
struct GlObjects {
    gl::ContextToken context;
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0;
    GLint projection = -1, texture = -1;
    // Stays false after a failed build. Present has stored the context by then, so it does not try
    // again until the context changes.
    bool usable = false;

    void build() {
        auto built = gl::BuildProgram(kVertex, kFragment);
        if (!built) {
            Log::Errorf("UI presenter: the shader does not build, the UI stays unseen: {}", built.message());
            return;
        }
        program = *built;
        projection = glGetUniformLocation(program, "u_projection");
        texture = glGetUniformLocation(program, "u_texture");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        // The vertex array object records the index buffer binding and the attribute layout, so
        // drawing later needs only this one bind. The GL_ARRAY_BUFFER binding is not part of it,
        // which is why setState binds the vertex buffer again.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        auto attrib = [](GLuint loc, GLint n, GLenum type, GLboolean normalized, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, type, normalized, sizeof(ImDrawVert), reinterpret_cast<const void*>(offset));
        };
        attrib(0, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, pos));
        attrib(1, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, uv));
        // Normalised, so the colour bytes 0 to 255 reach the shader as 0.0 to 1.0.
        attrib(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImDrawVert, col));
        glBindVertexArray(0);
        usable = true;
    }
};

GlObjects& objects() {
    static GlObjects o;
    return o;
}

// Top-left origin, y down, in display pixels, onto clip space.
void orthographic(const ImDrawData& d, float m[16]) {
    // The matrix is column-major. For a display of 800 by 600 at the origin, x = 400 gives 2/800 *
    // 400 - 1 = 0, while y = 0 gives 1 and y = 600 gives -1, which turns the y axis over. A zero
    // size would divide by zero; Present returns before that.
    const float l = d.DisplayPos.x, r = l + d.DisplaySize.x, t = d.DisplayPos.y, b = t + d.DisplaySize.y;
    const float out[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    std::copy(out, out + 16, m);
}

// Sets everything the draws rely on, because it runs both before the first list and again in
// mid-frame when a command asks for a reset.
void setState(const GlObjects& g, const ImDrawData& d, unsigned framebuffer, int fbWidth, int fbHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, fbWidth, fbHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The screen's alpha stays opaque where the cameras left it opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Triangles are drawn whichever way they wind, and without a depth test their order alone
    // decides what is on top.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(g.program);
    float m[16];
    orthographic(d, m);
    // Uniform calls act on the program in use, so these two must follow glUseProgram.
    glUniformMatrix4fv(g.projection, 1, GL_FALSE, m);
    glUniform1i(g.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
}
}  // namespace

void UIPresenter::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    UIDraw::SetPresenter([](ImDrawData* data) { Present(data); });
}

// True means the frame was dealt with, which includes a framebuffer of no size, where nothing is
// drawn.
bool UIPresenter::Present(const ImDrawData* data) {
    GlFrameTarget target = CurrentGlFrameTarget();
    if (!target.context || !data || !data->Valid) return false;
    GlObjects& g = objects();
    if (g.context != target.context) {
        // Starts from blank names, so nothing from the previous context is used in this one.
        g = GlObjects{};
        g.context = target.context;
        g.build();
    }
    if (!g.usable) return false;
    // Display size times scale gives framebuffer pixels: 400 wide at scale 2 is 800.
    const int fbWidth = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
    const int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
    if (fbWidth <= 0 || fbHeight <= 0) return true;

    // Uploads first: a render texture's upload binds framebuffers of its own.
    std::vector<std::pair<const Texture*, GLuint>> names;
    // Zero means not found, and the draw loop skips commands whose name is zero. The list is
    // searched in order, one entry per distinct texture.
    auto nameOf = [&names](const Texture* t) {
        for (auto& [tex, name] : names)
            if (tex == t) return name;
        return GLuint{0};
    };
    for (int n = 0; n < data->CmdListsCount; ++n)
        for (const ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer) {
            const auto* tex = static_cast<const Texture*>(cmd.GetTexID());
            // Callback commands are left out, since they run their own function and no texture is
            // looked up for them.
            if (tex && !cmd.UserCallback && !nameOf(tex)) names.emplace_back(tex, gl::Upload(*tex, target.context)->texture);
        }

    setState(g, *data, target.framebuffer, fbWidth, fbHeight);
    const ImVec2 origin = data->DisplayPos, scale = data->FramebufferScale;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Each list replaces the contents of both buffers. The index upload reaches the right
        // buffer only while the vertex array object from setState is bound.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset value is a marker and not a real function, so it must be compared and
                // never called.
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState) setState(g, *data, target.framebuffer, fbWidth, fbHeight);
                else cmd.UserCallback(list, &cmd);
                continue;
            }
            GLuint name = nameOf(static_cast<const Texture*>(cmd.GetTexID()));
            if (cmd.ElemCount == 0 || !name) continue;
            // Clip rectangles are display pixels from the top left; the scissor counts from the bottom.
            const float x0 = std::max(0.0f, (cmd.ClipRect.x - origin.x) * scale.x);
            const float y0 = std::max(0.0f, (cmd.ClipRect.y - origin.y) * scale.y);
            const float x1 = std::min(static_cast<float>(fbWidth), (cmd.ClipRect.z - origin.x) * scale.x);
            const float y1 = std::min(static_cast<float>(fbHeight), (cmd.ClipRect.w - origin.y) * scale.y);
            // An empty clip draws nothing, and a negative width or height would be an error for
            // glScissor.
            if (x1 <= x0 || y1 <= y0) continue;
            // With a framebuffer 600 high, a clip from y0 = 100 to y1 = 250 becomes a lower edge
            // at 350 and a height of 150.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, name);
            // Indices count from the command's own VtxOffset, so 16-bit indices can serve lists
            // with more than 65536 vertices. IdxOffset counts indices and has to be turned into
            // bytes: 300 two-byte indices are 600 bytes.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<const void*>(static_cast<size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                                     static_cast<GLint>(cmd.VtxOffset));
        }
    }
    // Left on, the scissor would cut later clears and draws down to the last clip rectangle. The
    // framebuffer binding and viewport are not restored.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    return true;
}

}  // namespace engine
