#pragma once
// The scene fixture on the manual clock at a chosen window size (the renderer, audio and sensors
// are among the engine systems it installs), and helpers to build objects with meshes.
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh.h"
#include "support/scene_fixture.h"

#include <string>

namespace engine::test {

struct MediaFixture : testing_support::SceneFixture {
    explicit MediaFixture(int width = 540, int height = 960)
        : SceneFixture("", {.manualClock = true, .startEpoch = 1767225600, .width = width, .height = height}) {}
    // A camera at `pos` looking along +z.
    Camera* camera(const std::string& name, Vector3 pos, const std::string& tag = "MainCamera") {
        auto* o = GameObject::Create(name);
        o->setTag(tag);
        o->transform()->localPosition = pos;
        return o->AddComponent<Camera>();
    }
    MeshRenderer* cube(const std::string& name, Vector3 pos) {
        auto* o = GameObject::Create(name);
        o->transform()->localPosition = pos;
        return AddMeshRenderer(o, Primitives::Cube(), Material::Create());
    }
};

}  // namespace engine::test
