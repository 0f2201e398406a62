// Feeds arbitrary text to the data-set loader (JSON reading, envelope, schemas and fields): a
// data set is taken or refused with a message, never a crash or an uncaught exception.
#include "game/core/data_set.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto r = game::ParseDataSet(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!r.ok() && r.message().rfind("fuzz.json: ", 0) != 0) __builtin_trap();
    return 0;
}
