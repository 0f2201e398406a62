#pragma once
namespace game {
// The scenes not built for real yet: each holds a ground, a light and a camera, so it can
// already be loaded.
void RegisterSceneNames();
}
