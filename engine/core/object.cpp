/*
 * Gives each object a life token, which handles watch to learn that it is gone, and an id counted
 * up from 1 in order of construction; a reported dead handle is logged, then ends the program.
 */
#include "engine/core/object.h"

#include "engine/core/ref.h"
#include "engine/log/log.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<const int>(0)), instanceId_(nextInstanceId++) {}
Object::~Object() = default;

std::string Object::DebugName() const { return fmt::format("object #{}", instanceId_); }

namespace detail {
void ReportDeadRef(const std::string& what) {
    std::string line = "A Ref was used after its target was destroyed: " + what;
    Log::Error(line);
    fmt::print(stderr, "{}\n", line);
    std::abort();
}
}  // namespace detail

}  // namespace engine
