#pragma once
#include <string>

namespace game {
// "SplashScene" (the first scene) and "LodingScene".
void RegisterBootScenes();
// The single instances that survive every scene load (ad manager, analytics, sound manager,
// permission dialog), each keeping only its first copy. Both start-up scenes build it.
void BuildPersistentScene();
// Starts the run in `scene`. A scene other than the start-up ones also gets the persistent
// scene and the screen measurements the splash leaves, so any scene can be started directly.
void StartIn(const std::string& scene);
}  // namespace game
