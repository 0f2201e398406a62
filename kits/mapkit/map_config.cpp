/*
 * Holds the one configuration object, created on first use and shared by reference.
 */
#include "kits/mapkit/map_config.h"

namespace mapkit {
MapConfig& Config() {
    static MapConfig config;
    return config;
}
}  // namespace mapkit
