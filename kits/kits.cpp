#include "kits/kits.h"

#include "kits/ads/ads_kit.h"
#include "kits/location/location_kit.h"
#include "kits/mapkit/map_tiles.h"
#include "kits/webcam/frame_source.h"

namespace kits {
void RegisterKits() {
    ads::RegisterAdsKit();
    location::RegisterLocationKit();
    mapkit::RegisterMapCommands();
    webcam::RegisterWebcamKit();
}
}  // namespace kits
