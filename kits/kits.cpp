#include "kits/kits.h"

#include "kits/ads/ads_kit.h"
#include "kits/location/location_kit.h"

namespace kits {
void RegisterKits() {
    ads::RegisterAdsKit();
    location::RegisterLocationKit();
}
}  // namespace kits
