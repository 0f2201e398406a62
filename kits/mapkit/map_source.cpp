#include "kits/mapkit/map_source.h"

#include <fmt/format.h>
#include <osmium/thread/pool.hpp>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/core/services.h"
#include "engine/files/shipped_data.h"
#include "engine/log/log.h"

namespace mapkit {
namespace fs = std::filesystem;

// The lock guards only the text; the fraction is an atomic stored separately, so a reader may
// briefly see the new text with the old fraction.
void MapLoadProgress::Set(double fraction, std::string text) {
    std::lock_guard lock(_mutex);
    _text = std::move(text);
    _fraction.store(std::clamp(fraction, 0.0, 1.0), std::memory_order_relaxed);
}

std::string MapLoadProgress::text() const {
    std::lock_guard lock(_mutex);
    return _text;
}

fs::path ShippedExtractPath() { return engine::ShippedDataFolder() / "maps" / "liechtenstein.osm.pbf"; }

fs::path MapIndexDir(const fs::path& dataDir) { return dataDir / "map-index"; }

namespace {
bool IsExtractName(const fs::path& p) {
    const std::string name = p.filename().string();
    // The name must be longer than the extension, so a file called just ".osm" is not taken for an
    // extract.
    for (const char* ext : {".osm.pbf", ".osm", ".osm.bz2", ".osm.gz", ".pbf"})
        if (name.size() > std::string_view(ext).size() && name.ends_with(ext)) return true;
    return false;
}
}  // namespace

// The order is the priority, since the first extract that covers the position wins: those from the
// configuration, then those in the data folder, then the shipped one.
std::vector<fs::path> ExtractCandidates(const MapConfig& config, const fs::path& dataDir) {
    std::vector<fs::path> out = config.extracts;
    // With an error code, a missing maps folder simply adds nothing instead of throwing.
    std::error_code ec;
    if (!dataDir.empty() && fs::is_directory(dataDir / "maps", ec)) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dataDir / "maps", ec))
            if (IsExtractName(entry.path())) found.push_back(entry.path());
        // Directory order is unspecified; sorting makes the choice between overlapping extracts
        // repeatable.
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    }
    if (config.useShippedExtract) out.push_back(ShippedExtractPath());
    return out;
}

namespace {
std::atomic<bool> readingStopped{false};
// Each boot is a run of its own: a quit of the one before does not stop it.
[[maybe_unused]] const bool kStopClearedAtBoot =
    engine::Services::Add({"map reading", [] { readingStopped = false; }});
}  // namespace

void StopMapReading() { readingStopped = true; }
bool MapReadingStopped() { return readingStopped; }

namespace {
// The map is chosen again for every new origin (the first real fix after the demo location is
// one), and an unreadable extract stays unreadable: each line goes to the log once per run.
bool FirstTimeSaid(const std::string& line) {
    struct Said {
        std::mutex mutex;
        std::set<std::string> lines;
    };
    Said& said = engine::Services::Get<Said>();
    std::lock_guard lock(said.mutex);
    return said.lines.insert(line).second;
}
}  // namespace

MapSourceChoice ChooseMapSource(GeoCoordinate position, const MapConfig& config, const fs::path& dataDir,
                                MapProgressFn progress) {
    MapSourceChoice choice;
    auto note = [&](std::string line) {
        if (FirstTimeSaid(line)) engine::Log::Warning("map: " + line);
        choice.messages.push_back(std::move(line));
    };
    const auto candidates = ExtractCandidates(config, dataDir);
    ExtractOptions options;
    options.indexDir = dataDir.empty() ? fs::path() : MapIndexDir(dataDir);
    options.disk = config.indexDisk;
    options.stop = &readingStopped;
    std::vector<std::string> notCovering;
    for (size_t i = 0; i < candidates.size() && !readingStopped; ++i) {
        const fs::path& path = candidates[i];
        // One bar across every extract tried, so it never runs backwards.
        if (progress)
            options.progress = [&, i](double f, const std::string& text) {
                progress((static_cast<double>(i) + f) / static_cast<double>(candidates.size()), text);
            };
        auto opened = OpenOsmExtractShared(path, options);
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
    if (readingStopped) {
        // Quitting: the town stands in for the few tiles still asked for, and nothing is said.
    } else if (!notCovering.empty()) {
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

namespace {
// The result stays empty until the first read ends. A failure is kept as well, so a broken file is
// not tried again until its size or write time changes.
struct OpenedExtract {
    std::mutex reading;  // held while the first caller reads; later callers wait on it
    std::optional<engine::Result<std::shared_ptr<MapSource>>> result;
};

// Everything the run shares about extracts, in one object so that the reading ahead (declared
// last, so destroyed first) is waited for while the rest still exists.
struct ExtractLibrary {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<OpenedExtract>> opened;
    MapLoadProgress reading;
    std::future<void> ahead;
    ~ExtractLibrary() {
        if (ahead.valid()) ahead.wait();
    }
};

ExtractLibrary& library() { return engine::Services::Get<ExtractLibrary>(); }

std::shared_ptr<OpenedExtract> openedExtract(const fs::path& extract) {
    std::error_code ec;
    const auto size = fs::file_size(extract, ec);
    const auto time = fs::last_write_time(extract, ec).time_since_epoch().count();
    // A changed file is another entry, so it is read afresh.
    const std::string key = fmt::format("{}|{}|{}", fs::absolute(extract, ec).string(), ec ? 0 : size, time);
    auto& lib = library();
    // Held only for the lookup, never during a read, so different extracts can be opened at the
    // same time.
    std::lock_guard lock(lib.mutex);
    auto& entry = lib.opened[key];
    if (!entry) entry = std::make_shared<OpenedExtract>();
    return entry;
}
}  // namespace

engine::Result<std::shared_ptr<MapSource>> OpenOsmExtractShared(const fs::path& extract, const ExtractOptions& options) {
    auto entry = openedExtract(extract);
    std::lock_guard lock(entry->reading);
    if (entry->result) return *entry->result;
    entry->result = OpenOsmExtract(extract, options);
    auto result = *entry->result;
    // A reading given up on is not the extract's answer: the next boot reads it again.
    if (!result && options.stop && *options.stop) entry->result.reset();
    return result;
}

MapLoadProgress& MapReading() { return library().reading; }

void ReadMapsAhead(const MapConfig& config, const fs::path& dataDir) {
    auto& lib = library();
    std::lock_guard lock(lib.mutex);
    if (lib.ahead.valid()) return;
    // A run that ends while the reading goes on waits for it before osmium's thread pool (which
    // the reading uses) is torn down: the pool exists first, so this exit handler runs first.
    osmium::thread::Pool::default_instance();
    std::atexit([] {
        StopMapReading();
        FinishReadingAhead();
    });
    auto candidates = ExtractCandidates(config, dataDir);
    ExtractOptions options;
    options.indexDir = dataDir.empty() ? fs::path() : MapIndexDir(dataDir);
    options.disk = config.indexDisk;
    options.stop = &readingStopped;
    lib.ahead = std::async(std::launch::async, [candidates = std::move(candidates), options]() mutable {
        for (size_t i = 0; i < candidates.size() && !readingStopped; ++i) {
            // Each extract indexed gets its own bar: the line names it and its percentage.
            options.progress = [](double f, const std::string& text) { MapReading().Set(f, text); };
            // Failures are said when the map chooses its source; here they only cost the try.
            (void)OpenOsmExtractShared(candidates[i], options);
        }
        MapReading().Set(1.0, "Map ready");
    });
}

void FinishReadingAhead() {
    auto& lib = library();
    std::unique_lock lock(lib.mutex);
    if (!lib.ahead.valid()) return;
    // Waiting on the member after the unlock is sound because a valid future is never replaced.
    auto& ahead = lib.ahead;
    lock.unlock();  // the reading itself takes the lock to open extracts
    ahead.wait();
}

}  // namespace mapkit
