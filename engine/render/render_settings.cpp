/*
 * Turns a view distance into the share of surface colour that survives fog, using static settings
 * that Reset puts back to their starting values.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderSettings::Reset() {
    skybox.reset();
    ambientLight = {0.21f, 0.23f, 0.26f, 1};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
}

float RenderSettings::FogFactor(float d) {
    if (!fog) return 1;
    switch (fogMode) {
        case FogMode::Linear: {
            float span = fogEndDistance - fogStartDistance;
            // An empty or inverted range becomes a hard edge at the end distance, which also
            // avoids a division by zero.
            if (span <= 0) return d >= fogEndDistance ? 0.0f : 1.0f;
            // With start 0 and end 300, distance 75 gives 225 / 300 = 0.75.
            return std::clamp((fogEndDistance - d) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential: return std::clamp(std::exp(-fogDensity * d), 0.0f, 1.0f);
        case FogMode::ExponentialSquared: {
            float x = fogDensity * d;
            return std::clamp(std::exp(-x * x), 0.0f, 1.0f);
        }
    }
    return 1;
}

}  // namespace engine
