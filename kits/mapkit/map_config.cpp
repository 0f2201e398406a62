/*
 * Hands out the shared MapConfig kept in the engine's services.
 */
#include "kits/mapkit/map_config.h"

#include "engine/core/services.h"

namespace mapkit {
MapConfig& Config() { return engine::Services::Get<MapConfig>(); }
}  // namespace mapkit
