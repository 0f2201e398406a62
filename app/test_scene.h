#pragma once
namespace app {
// "EngineTest": a small built-in scene (a turning cube, an orbiting light, a blinking marker)
// for checking the engine from a script.
void RegisterTestScene();
}
