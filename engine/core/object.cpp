/*
 * Gives each object a number and a life token, and stops the program when a debug handle is used
 * after its target's end.
 */
#include "engine/core/object.h"

#include "engine/core/ref.h"
#include "engine/log/log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
int nextInstanceId = 1;
}

// The token's value doesn't matter: a Ref only asks whether its weak copy has expired.
Object::Object() : life_(std::make_shared<const int>(0)), instanceId_(nextInstanceId++) {}
Object::~Object() = default;

std::string Object::DebugName() const { return "object #" + std::to_string(instanceId_); }

namespace detail {
void ReportDeadRef(const std::string& what) {
    std::string line = "A Ref was used after its target was destroyed: " + what;
    Log::Error(line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}
}  // namespace detail

}  // namespace engine
