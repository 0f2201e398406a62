// Headers nearly every file of the game reads, precompiled once per target. They stay system
// headers for the compiler's diagnostics, as they are when included the usual way.
#pragma GCC system_header
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
