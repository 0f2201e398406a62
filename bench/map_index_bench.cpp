// Map data timings.
//   map_index_bench                       Google Benchmark: first load of the shipped extract
//                                         (read, node locations, index by tile) and a start from
//                                         the index (open it, load the 5x5 tiles around Vaduz).
//   map_index_bench --index FILE DIR [--phases]
//                                         one first load of FILE with its index in DIR (for
//                                         hyperfine against osmium and for peak memory);
//                                         --phases says when each phase began.
//   map_index_bench --start FILE DIR      one start from an existing index: open + 5x5 tiles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/log/log.h"
#include "kits/mapkit/map_source.h"

namespace fs = std::filesystem;

namespace {
// Loads the 5x5 tiles around the demo location; returns the number of features.
size_t LoadAroundVaduz(const mapkit::MapSource& source) {
    const mapkit::TileId centre = mapkit::TileId::Containing(mapkit::kDemoLocation);
    size_t features = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            auto t = source.LoadTile({mapkit::kTileZoom, centre.x + dx, centre.y + dy});
            if (!t) {
                std::fprintf(stderr, "%s\n", t.message().c_str());
                std::exit(1);
            }
            features += t->roads.size() + t->buildings.size() + t->areas.size() + t->waterways.size() + t->pois.size();
        }
    return features;
}

// The process's own memory (not the mapped files), from /proc/self/status.
double AnonymousMb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "RssAnon:", 8) == 0) kb = std::strtod(line + 8, nullptr);
    std::fclose(f);
    return kb / 1024;
}

std::shared_ptr<mapkit::MapSource> OpenOrDie(const fs::path& extract, const fs::path& dir, uint64_t onDiskAbove,
                                             bool phases = false) {
    mapkit::ExtractOptions options;
    options.indexDir = dir;
    options.locationsOnDiskAbove = onDiskAbove;
    // With --phases: when each phase of a first load begins, and the anonymous memory then.
    std::string phase;
    const auto t0 = std::chrono::steady_clock::now();
    if (phases)
        options.progress = [&](double, const std::string& text) {
            const std::string now = text.substr(0, text.find_last_of(' '));
            if (now == phase) return;
            phase = now;
            std::fprintf(stderr, "%8.2f s  %-40s anonymous %5.1f MB\n",
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), now.c_str(), AnonymousMb());
        };
    auto s = mapkit::OpenOsmExtract(extract, options);
    if (!s) {
        std::fprintf(stderr, "%s\n", s.message().c_str());
        std::exit(1);
    }
    return *s;
}

fs::path BenchDir() { return fs::temp_directory_path() / ("purrsuit-map-bench-" + std::to_string(::getpid())); }

void BM_FirstLoad(benchmark::State& state) {
    const fs::path dir = BenchDir();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
        benchmark::DoNotOptimize(OpenOrDie(mapkit::ShippedExtractPath(), dir, 64ull << 20));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartFromIndex(benchmark::State& state) {
    const fs::path dir = BenchDir();
    fs::remove_all(dir);
    OpenOrDie(mapkit::ShippedExtractPath(), dir, 64ull << 20);
    size_t features = 0;
    for (auto _ : state) {
        auto source = OpenOrDie(mapkit::ShippedExtractPath(), dir, 64ull << 20);
        features = LoadAroundVaduz(*source);
    }
    state.counters["features"] = static_cast<double>(features);
    fs::remove_all(dir);
}
BENCHMARK(BM_StartFromIndex)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    const bool phases = argc == 5 && std::strcmp(argv[4], "--phases") == 0;
    if ((argc == 4 || phases) && (std::strcmp(argv[1], "--index") == 0 || std::strcmp(argv[1], "--start") == 0)) {
        const bool start = std::strcmp(argv[1], "--start") == 0;
        const char* onDisk = std::getenv("PURRSUIT_LOCATIONS_ON_DISK_ABOVE");  // bytes, for the bench script
        const uint64_t above = onDisk ? std::strtoull(onDisk, nullptr, 10) : mapkit::ExtractOptions{}.locationsOnDiskAbove;
        const auto t0 = std::chrono::steady_clock::now();
        auto source = OpenOrDie(argv[2], argv[3], above, phases);
        const size_t features = start ? LoadAroundVaduz(*source) : 0;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        for (const auto& e : engine::Log::Entries()) std::fprintf(stderr, "%s\n", e.text.c_str());
        std::printf("%s %s: %.1f ms%s\n", argv[1] + 2, argv[2], ms,
                    start ? (", " + std::to_string(features) + " features in the 5x5 tiles").c_str() : "");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
