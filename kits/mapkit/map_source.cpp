#include "kits/mapkit/map_source.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "engine/log/log.h"

namespace mapkit {
namespace fs = std::filesystem;

void MapLoadProgress::Set(double fraction, std::string text) {
    std::lock_guard lock(_mutex);
    _text = std::move(text);
    _fraction.store(std::clamp(fraction, 0.0, 1.0), std::memory_order_relaxed);
}

std::string MapLoadProgress::text() const {
    std::lock_guard lock(_mutex);
    return _text;
}

fs::path ShippedExtractPath() { return fs::path(PURRSUIT_SOURCE_DIR) / "data" / "maps" / "liechtenstein.osm.pbf"; }

fs::path MapIndexDir(const fs::path& dataDir) { return dataDir / "map-index"; }

namespace {
bool IsExtractName(const fs::path& p) {
    const std::string name = p.filename().string();
    for (const char* ext : {".osm.pbf", ".osm", ".osm.bz2", ".osm.gz", ".pbf"})
        if (name.size() > std::string_view(ext).size() && name.ends_with(ext)) return true;
    return false;
}
}  // namespace

std::vector<fs::path> ExtractCandidates(const MapConfig& config, const fs::path& dataDir) {
    std::vector<fs::path> out = config.extracts;
    std::error_code ec;
    if (!dataDir.empty() && fs::is_directory(dataDir / "maps", ec)) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dataDir / "maps", ec))
            if (IsExtractName(entry.path())) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    }
    if (config.useShippedExtract) out.push_back(ShippedExtractPath());
    return out;
}

MapSourceChoice ChooseMapSource(GeoCoordinate position, const MapConfig& config, const fs::path& dataDir,
                                MapProgressFn progress) {
    MapSourceChoice choice;
    auto note = [&](std::string line) {
        engine::Log::Warning("map: " + line);
        choice.messages.push_back(std::move(line));
    };
    const auto candidates = ExtractCandidates(config, dataDir);
    ExtractOptions options;
    options.indexDir = dataDir.empty() ? fs::path() : MapIndexDir(dataDir);
    options.progress = progress;
    std::vector<std::string> notCovering;
    for (const auto& path : candidates) {
        auto opened = OpenOsmExtract(path, options);
        if (!opened) {
            note(opened.message());
            continue;
        }
        if (!(*opened)->Covers(position)) {
            notCovering.push_back(path.filename().string());
            continue;
        }
        engine::Log::Infof("map: {} covers {:.5f}, {:.5f}", (*opened)->name(), position.latitude, position.longitude);
        choice.source = std::move(*opened);
        if (progress) progress(1.0, "Map ready");
        return choice;
    }
    if (!notCovering.empty()) {
        std::string files;
        for (const auto& f : notCovering) files += (files.empty() ? "" : ", ") + f;
        note(fmt::format("no map extract covers {:.5f}, {:.5f} ({} {} elsewhere); using the procedural town. "
                         "Give an extract of this place with --map FILE or put it in {}",
                         position.latitude, position.longitude, files, notCovering.size() == 1 ? "lies" : "lie",
                         (dataDir / "maps").string()));
    } else {
        note(fmt::format("no map extract to read; using the procedural town. Give one with --map FILE or put it in {}",
                         (dataDir / "maps").string()));
    }
    choice.source = MakeProceduralSource();
    if (progress) progress(1.0, "Map ready");
    return choice;
}

}  // namespace mapkit
