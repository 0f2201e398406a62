// Feeds arbitrary text to the OpenStreetMap XML reader (.osm) and indexes what it reads.
#include "fuzz/osm_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return ReadExtractOnce(data, size, "fuzz.osm"); }
