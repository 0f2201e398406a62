// Feeds arbitrary bytes to the OpenStreetMap PBF reader (.osm.pbf) and indexes what it reads.
// The seeds hold uncompressed blocks, so mutations reach the block decoding behind the
// compression.
#include "fuzz/osm_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return ReadExtractOnce(data, size, "fuzz.osm.pbf"); }
