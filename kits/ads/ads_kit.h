#pragma once
// Registers the advert service with the engine: its frame stage on every boot, the script
// command `ads ok|fail|none|close|skip` and `dump ads`. Idempotent.
#include <iosfwd>
#include "engine/core/result.h"

#include <string>

namespace kits::ads {
void RegisterAdsKit();
// The runner's `--ads ok|fail|none`: how loads answer from the next boot on. A failure for
// any other value.
engine::Result<> ConfigureAdFill(const std::string& value);
// What `dump ads` prints.
void DumpAds(std::ostream& out);
}  // namespace kits::ads
