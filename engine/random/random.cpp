/*
 * Forwards the static calls to one file-local Pcg32, so all callers share a single sequence and an
 * extra draw anywhere shifts the later ones. GetState copies the state out; handing it to SetState
 * resumes from exactly that point.
 */
#include "engine/random/random.h"

namespace engine {
namespace {
Pcg32 gen;
}  // namespace

void Random::InitState(uint64_t seed) { gen = Pcg32::FromSeed(seed); }
uint32_t Random::NextUInt() { return gen.NextUInt(); }
int Random::Range(int minInclusive, int maxExclusive) { return gen.Range(minInclusive, maxExclusive); }
float Random::value() { return gen.value(); }
float Random::Range(float minInclusive, float maxInclusive) { return gen.Range(minInclusive, maxInclusive); }
glm::vec2 Random::insideUnitCircle() { return gen.insideUnitCircle(); }
glm::vec3 Random::insideUnitSphere() { return gen.insideUnitSphere(); }
glm::vec3 Random::onUnitSphere() { return gen.onUnitSphere(); }
Random::State Random::GetState() { return gen.state(); }
void Random::SetState(State s) { gen = Pcg32(s); }

}  // namespace engine
