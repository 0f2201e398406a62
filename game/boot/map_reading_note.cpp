#include "game/boot/map_reading_note.h"

#include "engine/app/runtime.h"
#include "engine/storage/storage.h"
#include "kits/mapkit/map_config.h"
#include "kits/mapkit/map_source.h"

namespace game {

void MapReadingNote::Start() {
    auto* storage = engine::Storage::Current();
    mapkit::ReadMapsAhead(mapkit::Config(), storage ? storage->dataDir() : std::filesystem::path());
}

void MapReadingNote::Update() {
    // Under the manual clock the worker's pace would change what a script sees: scripts read
    // the log line instead.
    if (!label || engine::Runtime::manualClock()) return;
    const auto& reading = mapkit::MapReading();
    // An extract that is already indexed opens in a few milliseconds: say nothing about it.
    const bool reads = reading.fraction() < 1 && !reading.text().empty();
    label->text = reads ? reading.text() : std::string();
    if (!bar) return;
    bar->fillAmount = reads ? static_cast<float>(reading.fraction()) : 0;
    if (auto* frame = bar->transform()->parent(); frame && frame->gameObject()->activeSelf() != reads)
        frame->gameObject()->SetActive(reads);
}

}  // namespace game
