#include "kits/kits.h"

#include "kits/ads/ads_kit.h"

namespace kits {
void RegisterKits() { ads::RegisterAdsKit(); }
}  // namespace kits
