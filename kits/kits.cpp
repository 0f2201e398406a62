/*
 * Calls the start-up registration of the ads, location and map kits in turn.
 */
#include "kits/kits.h"

#include "kits/ads/ads_kit.h"
#include "kits/location/location_kit.h"
#include "kits/mapkit/map_tiles.h"

namespace kits {
void RegisterKits() {
    ads::RegisterAdsKit();
    location::RegisterLocationKit();
    mapkit::RegisterMapCommands();
}
}  // namespace kits
