#pragma once
// GLSL sources, written to the GLES 3 subset; the version line is prepended per platform.
namespace engine::gl {
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
}  // namespace engine::gl
