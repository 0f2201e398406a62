#pragma once
namespace game {
// "SplashScene" (the first scene) and "LodingScene".
void RegisterBootScenes();
}
