#pragma once
namespace game {
// Every scene the game knows by name. Until a scene is built for real it holds a ground, a light
// and a camera, so it can already be loaded.
void RegisterSceneNames();
}
