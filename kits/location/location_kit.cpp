/*
 * Runs the installers of the location side one after another, with no guard of its own against
 * repeated calls.
 */
#include "kits/location/location_kit.h"

#include "kits/location/location_sources.h"
#include "kits/mapkit/location_manager.h"
#include "kits/touch/touch_input.h"

namespace kits::location {
void RegisterLocationKit() {
    LocationSources::Install();
    mapkit::LocationManager::Install();
    kits::touch::TouchInput::Install();
    RegisterLocationCommands();
}
}  // namespace kits::location
