#pragma once
// Registers the game's scenes, templates and script commands with the engine.
namespace game {
void RegisterGame();
}
