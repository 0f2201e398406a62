// Feeds arbitrary text to the script parser with every engine command registered: loading must
// end in a script or a FILE:LINE error, never a crash, an overflow or a hang.
#include "engine/app/engine_systems.h"
#include "engine/script/script_driver.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = (engine::InstallEngineSystems(), true);
    (void)registered;
    engine::ScriptDriver driver;
    auto loaded = driver.LoadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.script");
    if (!loaded && loaded.message().rfind("fuzz.script:", 0) != 0)
        __builtin_trap();  // every refusal names the file and line
    return 0;
}
