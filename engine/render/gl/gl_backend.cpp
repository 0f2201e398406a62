/*
 * Draws camera passes with OpenGL into the framebuffer a GlSurface names. A frame starts with
 * BeginFrame clearing the screen; each Draw then clears its camera's rectangle and draws opaque
 * items, x-ray silhouettes and transparent items, in that order, because the later steps read the
 * depth and stencil the opaque ones left. Meshes and textures reach the GPU on first use through
 * Upload, tagged with the backend's context token. GL state is shared between the steps, so each
 * one sets or restores what the next relies on. The surface's context must be current throughout,
 * from construction to destruction.
 */
#include "engine/render/gl/gl_backend.h"

#include "engine/host/application.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace engine {
namespace {
using namespace gl;

// Uniform locations in the surface program. The field order matters: surfaceReady() fills the
// struct by position. A name the linker dropped has location -1, which glUniform calls ignore.
struct SurfaceUniforms {
    GLint model, normalMatrix, viewProjection, textureST, mainTexture, color, lit, eye, ambient, hasDirectional,
        lightDirection, lightColor, pointCount, pointPosition, pointColor, pointRange, fogMode, fogColor, fogParams, flat;
};

class GlBackend : public RenderBackend {
public:
    explicit GlBackend(std::unique_ptr<GlSurface> surface) : surface_(std::move(surface)) {}
    ~GlBackend() override {
        // Assets that outlive the backend must not delete names of a context that is gone.
        *alive_ = false;
        // This body runs before surface_ is destroyed, so the context still exists. A program that
        // was never built is 0, which glDeleteProgram ignores.
        glDeleteProgram(surfaceProgram_);
        glDeleteProgram(skyProgram_);
        glDeleteVertexArrays(1, &emptyVao_);
    }

    // The programs build when a pass first needs them (the splash draws no mesh and no sky):
    // a shader is a compile in a software renderer, and its memory stays for the process.
    Result<> init() {
        // The core profile refuses to draw without a vertex array bound, even when the shader
        // reads no attributes, as with the sky triangle.
        glGenVertexArrays(1, &emptyVao_);
        // Stands in for a missing main texture. It samples as 1 in each channel, so the product in
        // the shader keeps the vertex and material colours unchanged.
        white_ = Texture2D::Create(1, 1);
        white_->Fill(Color::white());
        description_ = fmt::format("{} / {} / OpenGL {} ({})", str(GL_VENDOR), str(GL_RENDERER), str(GL_VERSION), surface_->name());
        return {};
    }

    bool drawsPixels() const override { return true; }
    std::string description() const override { return description_; }

    void BeginFrame() override {
        glBindFramebuffer(GL_FRAMEBUFFER, surface_->framebuffer());
        // glClear obeys the scissor box and the write masks, so a scissor or mask left over from
        // other drawing would leave parts of the last frame behind.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, Screen::width(), Screen::height());
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // The frame must already have begun. The screen's framebuffer and full viewport are bound
    // again on both ways out, since the camera may have drawn into a texture or a part of the
    // screen.
    void Draw(const CameraPass& pass) override {
        const Camera& cam = *pass.camera;
        GLuint target = surface_->framebuffer();
        // Upload leaves framebuffer 0 bound when it creates a render texture, so the target is
        // bound after this line and not before.
        if (cam.targetTexture) target = Upload(*cam.targetTexture, alive_)->framebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        Rect px = cam.pixelRect();
        // The casts drop fractions: a width of 400.7 becomes 400 pixels.
        GLint x = static_cast<GLint>(px.x), y = static_cast<GLint>(px.y);
        GLsizei w = static_cast<GLsizei>(px.width), h = static_cast<GLsizei>(px.height);
        glViewport(x, y, w, h);
        // The viewport does not limit glClear, but the scissor does. Without it a camera covering
        // half the screen would wipe the other half too.
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);

        Matrix4 viewProjection = cam.projectionMatrix() * cam.worldToCameraMatrix();
        clear(cam, viewProjection);
        // The camera's clear has happened by now, so an empty pass still shows its background. The
        // order of the tests keeps the surface program from being built for such a pass.
        if ((pass.opaque.empty() && pass.transparent.empty()) || !surfaceReady()) {
            glDisable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_FRAMEBUFFER, surface_->framebuffer());
            glViewport(0, 0, Screen::width(), Screen::height());
            return;
        }

        // Comes after clear(), which may have switched to the sky program, and before
        // setFrameUniforms(), because glUniform calls write to the program in use.
        glUseProgram(surfaceProgram_);
        setFrameUniforms(cam, viewProjection);
        // Depth testing and culling are set for each pass, as drawSky() turns both off.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);  // clockwise front faces, as the meshes are built
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // Each x-ray figure leaves its group in the stencil where it is seen, the rest 0.
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        // The group is written where the depth test passes, so a pixel ends with the group of its
        // nearest opaque item. A figure of group 3 writes 3; a wall drawn later and nearer puts 0
        // back, while a wall behind it leaves the 3. drawXRay() relies on this same operation.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        for (auto& item : pass.opaque) {
            glStencilFunc(GL_ALWAYS, item.xrayGroup, 0xFF);
            drawItem(item);
        }
        // Needs the finished depth and stencil of the opaque items, and goes before the
        // transparent ones so that these blend over the silhouettes.
        drawXRay(pass.xray);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are tested against the opaque depth but do not write their own, so one
        // cannot hide another. They blend in list order, so the order of the list shows in the
        // picture.
        glDepthMask(GL_FALSE);
        for (auto& item : pass.transparent) drawItem(item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        // Unbinding keeps later buffer calls from changing the last mesh's vertex array.
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, surface_->framebuffer());
        glViewport(0, 0, Screen::width(), Screen::height());
    }

    void EndFrame() override { glFlush(); }

    // Fills rgba with w × h pixels of four bytes, bottom row first as GL reads them. The rectangle
    // may hang over the screen's edges, but w and h must not be negative.
    void ReadScreen(int x, int y, int w, int h, std::vector<uint8_t>& rgba) override {
        rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        // Only the part on the screen is read; the rest stays black.
        int x0 = std::max(x, 0), y0 = std::max(y, 0);
        // With x = -2 and w = 4 on a wider screen, x0 is 0 and x1 is 2: two columns are read.
        int x1 = std::min(x + w, Screen::width()), y1 = std::min(y + h, Screen::height());
        if (x1 <= x0 || y1 <= y0) return;
        std::vector<uint8_t> part(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, surface_->framebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
        // Shifts each row to its place in the requested rectangle. In the example above, x0 - x is
        // 2, so the two columns read land in columns 2 and 3 of the result.
        for (int row = y0; row < y1; ++row)
            std::copy_n(&part[static_cast<size_t>(row - y0) * static_cast<size_t>(x1 - x0) * 4], static_cast<size_t>(x1 - x0) * 4,
                        &rgba[(static_cast<size_t>(row - y) * static_cast<size_t>(w) + static_cast<size_t>(x0 - x)) * 4]);
    }

    void Present() override { surface_->swap(); }

    // Handing out the same token is what makes Upload accept the existing GPU copies; a different
    // token would make it upload them again.
    GlFrameTarget frameTarget() { return {alive_, surface_->framebuffer()}; }

private:
    // Builds a program once; a program that does not build is said once and its draws skipped.
    static bool ready(GLuint& program, bool& failed, const char* vertex, const char* fragment, const char* what) {
        // A failed build is remembered as well as a good one, so a broken shader is not compiled
        // and logged again for each pass.
        if (program || failed) return program != 0;
        auto built = BuildProgram(vertex, fragment);
        if (!built) {
            failed = true;
            Log::Errorf("GL: the {} shader does not build, what it draws stays unseen: {}", what, built.message());
            return false;
        }
        program = *built;
        return true;
    }

    bool surfaceReady() {
        // Returning here means the locations are looked up once, right after the build; su_ is
        // valid whenever surfaceProgram_ is not 0.
        if (surfaceProgram_) return true;
        if (!ready(surfaceProgram_, surfaceFailed_, kSurfaceVertex, kSurfaceFragment, "surface")) return false;
        auto u = [&](const char* n) { return glGetUniformLocation(surfaceProgram_, n); };
        // The order must match the fields of SurfaceUniforms. For an array such as u_pointPosition
        // the plain name gives the location of its first element.
        su_ = {u("u_model"), u("u_normalMatrix"), u("u_viewProjection"), u("u_textureST"), u("u_mainTexture"),
               u("u_color"), u("u_lit"), u("u_eye"), u("u_ambient"), u("u_hasDirectional"), u("u_lightDirection"),
               u("u_lightColor"), u("u_pointCount"), u("u_pointPosition"), u("u_pointColor"), u("u_pointRange"),
               u("u_fogMode"), u("u_fogColor"), u("u_fogParams"), u("u_flat")};
        return true;
    }

    static std::string str(GLenum e) {
        const auto* s = glGetString(e);
        return s ? reinterpret_cast<const char*>(s) : "?";
    }

    // Expects the target bound and the scissor set to the camera's rectangle. Nothing keeps colour
    // and depth, Depth keeps the colour, and Skybox without a material falls through to the solid
    // colour.
    void clear(const Camera& cam, const Matrix4& viewProjection) {
        switch (cam.clearFlags) {
            case CameraClearFlags::Nothing: return;
            case CameraClearFlags::Depth:
                glDepthMask(GL_TRUE);
                glStencilMask(0xFF);
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                return;
            case CameraClearFlags::SolidColor: break;
            case CameraClearFlags::Skybox: {
                // The camera's own sky goes before the scene's.
                const Material* sky = cam.skybox ? cam.skybox.get() : RenderSettings::skybox.get();
                if (!sky) break;
                glDepthMask(GL_TRUE);
                glStencilMask(0xFF);
                // Colour is left out because the sky triangle covers the whole viewport.
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                drawSky(*sky, viewProjection);
                return;
            }
        }
        const Color& c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    void drawSky(const Material& sky, const Matrix4& viewProjection) {
        if (!ready(skyProgram_, skyFailed_, kSkyVertex, kSkyFragment, "sky")) return;
        glUseProgram(skyProgram_);
        // Takes the fragment shader from screen positions back to world positions, from which it
        // gets the view direction.
        Matrix4 inv = glm::inverse(viewProjection);
        glUniformMatrix4fv(glGetUniformLocation(skyProgram_, "u_inverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inv));
        // A material of another shader shows its main colour as a solid sky.
        auto rgb = [&](const char* prop) {
            Color c = sky.shader == ShaderKind::Sky ? sky.GetColor(prop) : sky.effectiveColor();
            return Vector3{c.r, c.g, c.b};
        };
        glUniform3fv(glGetUniformLocation(skyProgram_, "u_top"), 1, glm::value_ptr(rgb("_TopColor")));
        glUniform3fv(glGetUniformLocation(skyProgram_, "u_horizon"), 1, glm::value_ptr(rgb("_HorizonColor")));
        glUniform3fv(glGetUniformLocation(skyProgram_, "u_bottom"), 1, glm::value_ptr(rgb("_BottomColor")));
        // The sky is drawn first and leaves the cleared depth alone, so whatever follows covers
        // it, however far away. Draw() turns depth testing and culling on again.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }

    // Sends what the items of a pass have in common. The surface program must be in use.
    void setFrameUniforms(const Camera& cam, const Matrix4& viewProjection) {
        glUniformMatrix4fv(su_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        Vector3 eye = cam.transform()->position();
        glUniform3fv(su_.eye, 1, glm::value_ptr(eye));
        const Color& a = RenderSettings::ambientLight;
        glUniform3f(su_.ambient, a.r, a.g, a.b);
        int points = 0;
        bool directional = false;
        Vector3 pointPos[Light::kMaxPointLights], pointColor[Light::kMaxPointLights];
        float pointRange[Light::kMaxPointLights] = {};
        // The first directional light wins and further ones are skipped. Point lights are taken in
        // list order, not by distance, until kMaxPointLights is reached; that limit must not
        // exceed the four elements of the shader's arrays.
        for (Light* l : Light::activeLights()) {
            Vector3 c = Vector3{l->color.r, l->color.g, l->color.b} * l->intensity;
            if (l->type == LightType::Directional && !directional) {
                directional = true;
                // The shader wants the direction towards the light: one shining along (0, -1, 0)
                // is sent as (0, 1, 0).
                Vector3 toLight = -l->transform()->forward();
                glUniform3fv(su_.lightDirection, 1, glm::value_ptr(toLight));
                glUniform3fv(su_.lightColor, 1, glm::value_ptr(c));
            } else if (l->type == LightType::Point && points < Light::kMaxPointLights) {
                pointPos[points] = l->transform()->position();
                pointColor[points] = c;
                pointRange[points] = l->range;
                ++points;
            }
        }
        glUniform1i(su_.hasDirectional, directional ? 1 : 0);
        glUniform1i(su_.pointCount, points);
        if (points > 0) {
            glUniform3fv(su_.pointPosition, points, glm::value_ptr(pointPos[0]));
            glUniform3fv(su_.pointColor, points, glm::value_ptr(pointColor[0]));
            glUniform1fv(su_.pointRange, points, pointRange);
        }
        int mode = 0;
        // The numbers are those the fragment shader compares u_fogMode with, so both sides change
        // together.
        if (RenderSettings::fog) mode = RenderSettings::fogMode == FogMode::Linear ? 1 : RenderSettings::fogMode == FogMode::Exponential ? 2 : 3;
        glUniform1i(su_.fogMode, mode);
        const Color& f = RenderSettings::fogColor;
        glUniform3f(su_.fogColor, f.r, f.g, f.b);
        glUniform3f(su_.fogParams, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogDensity);
        glUniform1i(su_.mainTexture, 0);
        // drawItem() binds its texture to the active unit, which has to be the unit 0 given to the
        // sampler.
        glActiveTexture(GL_TEXTURE0);
    }

    // Where something nearer than a figure's part covers it, and that something is not the
    // figure itself, the part shows as a silhouette; each pixel takes a figure's tint once.
    void drawXRay(const std::vector<DrawItem>& items) {
        if (items.empty()) return;
        // The depth test is turned round: a fragment passes where something nearer is already
        // drawn.
        glDepthFunc(GL_GREATER);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(su_.flat, 1);
        for (auto& item : items) {
            // Where a group 3 arm is behind its own chest, the stencil holds 3 and the arm is
            // rejected. Behind a wall it holds 0, so the arm is tinted and writes 3, which stops
            // the next triangle there. A figure's items should be adjacent in the list: groups 1,
            // 2, 1 over one pixel would tint it with 1 twice.
            glStencilFunc(GL_NOTEQUAL, item.xrayGroup, 0xFF);
            drawItem(item, &item.xrayColor);
        }
        // Draw() continues with the transparent items, which would come out as silhouettes if this
        // stayed 1.
        glUniform1i(su_.flat, 0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
    }

    void drawItem(const DrawItem& item, const Color* tint = nullptr) {
        GpuMesh* mesh = Upload(*item.mesh, alive_);
        // Reached by an empty mesh, or one whose triangles were all dropped during upload.
        if (mesh->indexCount == 0) return;
        const Material& m = *item.material;
        const Texture* tex = m.mainTexture ? m.mainTexture.get() : white_.get();
        glBindTexture(GL_TEXTURE_2D, Upload(*tex, alive_)->texture);
        glUniformMatrix4fv(su_.model, 1, GL_FALSE, glm::value_ptr(item.model));
        // Keeps normals perpendicular to their surface under uneven scale: a scale of (2, 1, 1)
        // multiplies normals by (0.5, 1, 1). The shader normalises the length.
        glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
        glUniformMatrix3fv(su_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(su_.textureST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
        Color c = tint ? *tint : m.effectiveColor();
        glUniform4f(su_.color, c.r, c.g, c.b, c.a);
        glUniform1i(su_.lit, m.shader == ShaderKind::Lit ? 1 : 0);
        // A mirrored object turns its triangles around.
        bool mirrored = glm::determinant(glm::mat3(item.model)) < 0;
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(mesh->vao);
        glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }

    // Declared first and so destroyed last, after the other members.
    std::unique_ptr<GlSurface> surface_;
    // Shared with each GPU resource made here, so the flag can still be read after the backend is
    // gone.
    ContextToken alive_ = std::make_shared<bool>(true);
    GLuint surfaceProgram_ = 0, skyProgram_ = 0, emptyVao_ = 0;
    bool surfaceFailed_ = false, skyFailed_ = false;
    SurfaceUniforms su_{};
    std::shared_ptr<Texture2D> white_;
    std::string description_;
};
}  // namespace

GlFrameTarget CurrentGlFrameTarget() {
    auto* gl = dynamic_cast<GlBackend*>(&RenderBackend::Current());
    return gl ? gl->frameTarget() : GlFrameTarget{};
}

Result<std::unique_ptr<RenderBackend>> CreateGlBackend(std::unique_ptr<GlSurface> surface) {
    auto b = std::make_unique<GlBackend>(std::move(surface));
    // init() reads GL strings and creates names, so the surface must arrive with its context
    // already current.
    if (auto ready = b->init(); !ready) return ready;
    return std::unique_ptr<RenderBackend>(std::move(b));
}

}  // namespace engine
