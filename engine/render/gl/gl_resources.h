#pragma once
// GPU copies of meshes and textures, and shader programs. A resource remembers whether its
// context still lives, so an asset freed after the window closed deletes nothing.
#include "engine/core/result.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace engine::gl {

using ContextToken = std::shared_ptr<bool>;

struct GpuMesh : GpuResource {
    ContextToken alive;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    ~GpuMesh() override;
};

struct GpuTexture : GpuResource {
    ContextToken alive;
    GLuint texture = 0;
    GLuint framebuffer = 0, depth = 0;  // render textures only
    ~GpuTexture() override;
};

// Uploads when missing, made in another context, or older than the asset.
GpuMesh* Upload(const Mesh& mesh, const ContextToken& alive);
GpuTexture* Upload(const Texture& texture, const ContextToken& alive);

// Compiles and links; the program's name, or why it does not build.
Result<GLuint> BuildProgram(const char* vertex, const char* fragment);

}  // namespace engine::gl
