#include <fmt/format.h>

#include "kits/mapkit/map_source.h"

namespace mapkit {
engine::Result<std::shared_ptr<MapSource>> OpenOsmExtract(const std::filesystem::path& extract, const ExtractOptions&) {
    return engine::Result<std::shared_ptr<MapSource>>::Fail(
        fmt::format("map extract {}: reading extracts is not built yet", extract.string()));
}
}  // namespace mapkit
