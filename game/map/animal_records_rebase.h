#pragma once
// The run's animal records keep scene positions, which belong to the map origin they were made
// under. When the map takes a new origin (a real fix after the demo location), each record and
// the animal objects that outlive the tiles move to the same place on the ground under the new
// origin, so a cat never stands where another place's cat stood, and never blocks the spawner
// there.
#include "kits/mapkit/features/geo.h"

namespace game {

void RebaseAnimalRecords(const mapkit::MapProjection& from, const mapkit::MapProjection& to);

}  // namespace game
