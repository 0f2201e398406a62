/*
 * Turns the local hour into a look index once, in Start, and uses that index into three parallel
 * scene arrays to set the overlay tint, the fog colour and the skybox.
 */
#include "game/ambience/sky_manager.h"

#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "engine/render/render_settings.h"
#include "engine/time/wall_clock.h"

#include <array>

namespace game {

int SkyManager::LookIndex(int hour) {
    // One entry per hour: 9 gives look 3, 13 gives look 4, and an hour outside the table, such as
    // 24, falls back to look 0.
    static constexpr std::array<int, 24> byHour = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4,
                                                   4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 0, 0};
    if (hour < 0 || hour > 23) return 0;
    return byHour[static_cast<size_t>(hour)];
}

void SkyManager::Start() {
    index_ = LookIndex(engine::WallClock::LocalHour());
    const auto i = static_cast<size_t>(index_);
    // The arrays are scene content: a short one is a scene fault, reported, not a crash.
    if (BlackRender && i < BlackColors.size()) BlackRender->material()->SetColor("_TintColor", BlackColors[i]);
    if (i < FogColors.size()) engine::RenderSettings::fogColor = FogColors[i];
    if (i < SkyMaterials.size()) ChangeSkybox(SkyMaterials[i]);
    // Each array is tested on its own above, so one short array loses only its own part of the
    // look.
    if (i >= BlackColors.size() || i >= FogColors.size() || i >= SkyMaterials.size())
        engine::Log::Warningf("SkyManager: look {} is missing from the scene's arrays", index_);
}

void SkyManager::ChangeSkybox(std::shared_ptr<engine::Material> newSkybox) {
    engine::RenderSettings::skybox = std::move(newSkybox);
}

void SkyManager::VisitFields(engine::FieldVisitor& v) const { v.Show("look", index_); }

}  // namespace game
