/*
 * Copies meshes and textures to the GPU on demand and builds shader programs. Each asset owns its
 * GPU copy through its slot; Upload returns that copy while its context token and version still
 * match, and otherwise makes or refreshes it. The destructors consult the token, since a copy can
 * outlive the context its names belong to. Uploading changes GL bindings, so callers bind what
 * they draw with afterwards.
 */
#include "engine/render/gl/gl_resources.h"

#include <fmt/format.h>

#include <vector>

namespace engine::gl {

// A false token means the context took its names with it; deleting them now could hit equal
// numbers in another context. While the token is true, that context must be current here.
GpuMesh::~GpuMesh() {
    if (!alive || !*alive) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
}

GpuTexture::~GpuTexture() {
    if (!alive || !*alive) return;
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (depth) glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &texture);
}

namespace {
// One interleaved vertex of 12 floats, 48 bytes, with the fields at offsets 0, 12, 24 and 40.
// Upload passes these offsets to GL, so fields can move, but each must keep its float type and
// count.
struct Vertex {
    float position[3];
    float normal[3];
    float color[4];
    float uv[2];
};

template <typename T>
T* current(const GpuSlot& slot, const ContextToken& alive, uint64_t version) {
    // An empty slot or another type of resource gives null. Tokens compare by pointer and not by
    // the flag's value, so a copy from an earlier backend does not match a new one.
    auto* r = dynamic_cast<T*>(slot.resource.get());
    if (r && r->alive == alive && r->uploadedVersion == version) return r;
    return nullptr;
}
}  // namespace

GpuMesh* Upload(const Mesh& mesh, const ContextToken& alive) {
    if (auto* r = current<GpuMesh>(mesh.gpu, alive, mesh.version())) return r;
    // The slot is a cache inside the asset, so filling it is allowed even when the asset is const.
    auto& slot = const_cast<GpuSlot&>(mesh.gpu);
    auto* r = dynamic_cast<GpuMesh*>(slot.resource.get());
    // A mesh that merely changed keeps its GL names and gets new contents. For a new context the
    // old copy is replaced, and its destructor checks its own token.
    if (!r || r->alive != alive) {
        auto fresh = std::make_unique<GpuMesh>();
        fresh->alive = alive;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ebo);
        r = fresh.get();
        slot.resource = std::move(fresh);
    }
    std::vector<Vertex> v(mesh.vertices.size());
    // An attribute array counts if it has one entry per vertex; otherwise the whole array is
    // replaced by a default: normal up, colour white, uv zero.
    const bool hasN = mesh.normals.size() == v.size(), hasC = mesh.colors.size() == v.size(), hasUV = mesh.uv.size() == v.size();
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector3& p = mesh.vertices[i];
        Vector3 n = hasN ? mesh.normals[i] : Vector3{0, 1, 0};
        Color c = hasC ? mesh.colors[i] : Color::white();
        Vector2 t = hasUV ? mesh.uv[i] : Vector2{0, 0};
        v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {t.x, t.y}};
    }
    // Indices past the vertices would read outside the buffer: drop those triangles.
    std::vector<uint32_t> idx;
    idx.reserve(mesh.triangles.size());
    // One or two indices left over at the end are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        // With 4 vertices the valid indices are 0 to 3, so a triangle (0, 1, 4) is left out.
        if (a < v.size() && b < v.size() && c < v.size()) idx.insert(idx.end(), {a, b, c});
    }
    // The vertex array must be bound first, as it records the index buffer and the attribute
    // pointers set below.
    glBindVertexArray(r->vao);
    glBindBuffer(GL_ARRAY_BUFFER, r->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    auto attrib = [](GLuint loc, GLint n, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    // The locations must match the layout numbers in kSurfaceVertex.
    attrib(0, 3, offsetof(Vertex, position));
    attrib(1, 3, offsetof(Vertex, normal));
    attrib(2, 4, offsetof(Vertex, color));
    attrib(3, 2, offsetof(Vertex, uv));
    // Unbound before any other index buffer is bound, which would otherwise replace this mesh's
    // own.
    glBindVertexArray(0);
    r->indexCount = static_cast<GLsizei>(idx.size());
    r->uploadedVersion = mesh.version();
    return r;
}

// Unlike a mesh, a stale texture gets new GL names, so a render texture whose version changes
// loses its picture. The pointer returned belongs to the asset's slot and lasts until the next
// re-upload or the asset's end. Texture 0 is bound on return after an upload, and framebuffer 0 as
// well for a render texture.
GpuTexture* Upload(const Texture& texture, const ContextToken& alive) {
    if (auto* r = current<GpuTexture>(texture.gpu, alive, texture.version())) return r;
    auto& slot = const_cast<GpuSlot&>(texture.gpu);
    auto fresh = std::make_unique<GpuTexture>();
    fresh->alive = alive;
    GpuTexture* r = fresh.get();
    glGenTextures(1, &r->texture);
    glBindTexture(GL_TEXTURE_2D, r->texture);
    const GLint filter = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (auto* t2 = dynamic_cast<const Texture2D*>(&texture)) {
        // GL expects rows padded to 4 bytes by default. An Alpha8 row 5 pixels wide has 5 bytes,
        // and GL would step 8 and skew the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t2->format() == TextureFormat::Alpha8) {
            // One channel in the GPU too; the sampler reads it as white with that alpha.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t2->width(), t2->height(), 0, GL_RED, GL_UNSIGNED_BYTE, t2->pixels().data());
            // One channel at a time: GLES 3 has no GL_TEXTURE_SWIZZLE_RGBA.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t2->pixels().data());
        }
        if (t2->mipChain()) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        } else {
            // GL's default minifying filter wants mipmaps; without them the texture would be
            // incomplete and not sample properly.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
    } else if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) {
        // The null pointer reserves storage without filling it; the camera's clear or drawing
        // supplies the contents.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->width(), rt->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glGenFramebuffers(1, &r->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, r->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r->texture, 0);
        // Any depth above 0 gives the same 24-bit depth with 8-bit stencil, so x-ray groups work
        // in render textures with depth too.
        if (rt->depth() > 0) {
            glGenRenderbuffers(1, &r->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, r->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt->width(), rt->height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, r->depth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    r->uploadedVersion = texture.version();
    // The old copy is destroyed here; r stays valid because the move hands over ownership without
    // moving the object.
    slot.resource = std::move(fresh);
    return r;
}

namespace {
Result<GLuint> compile(GLenum type, const char* body) {
    // Desktop GL 3.3 core; the same bodies compile as "#version 300 es" with a precision line.
    const char* parts[] = {"#version 330 core\n", body};
    GLuint s = glCreateShader(type);
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to 2047 characters and the closing zero.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        return Result<>::Fail(fmt::format("{} shader: {}", type == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
    }
    return s;
}
}  // namespace

Result<GLuint> BuildProgram(const char* vertex, const char* fragment) {
    auto vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return Result<>::Fail(vs.message());
    auto fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        // Each way out frees what was created before it; here the vertex shader is already
        // compiled.
        glDeleteShader(*vs);
        return Result<>::Fail(fs.message());
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, *vs);
    glAttachShader(p, *fs);
    glLinkProgram(p);
    // The shaders are attached, so GL just marks them for deletion and frees them with the
    // program.
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        return Result<>::Fail(fmt::format("link: {}", log));
    }
    // The caller owns the program and has to delete it.
    return p;
}

}  // namespace engine::gl
