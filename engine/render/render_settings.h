#pragma once
// Scene-wide look, changeable at run time: the sky material, the ambient light and the fog.
// Reset to these defaults on every boot.
#include "engine/math/types.h"
#include "engine/render/material.h"

#include <memory>

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
public:
    static inline std::shared_ptr<Material> skybox;
    static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;

    static void Reset();
    // The fraction of the surface colour left after fog at view distance `d` (1: no fog).
    static float FogFactor(float d);
};

}  // namespace engine
