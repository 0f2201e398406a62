#pragma once
namespace app {
// "EngineTest": a small built-in scene (a turning red cube on a ground slab, lit by a sun and an
// orbiting lamp, fogged, under a gradient sky; a blinking marker) for checking the engine.
void RegisterTestScene();
}
