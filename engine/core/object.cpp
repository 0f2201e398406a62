#include "engine/core/object.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<const int>(0)), instanceId_(nextInstanceId++) {}
Object::~Object() = default;

}  // namespace engine
