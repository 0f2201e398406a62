#include "game/map/reward_box.h"

#include "engine/core/prefabs.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/random/hash.h"
#include "engine/random/pcg32.h"
#include "game/map/touch_range.h"

#include <cmath>

namespace game {
namespace {
using engine::GameObject;

constexpr const char* kBoxModel = "Props/RewardBox";

uint64_t tileSeed(const mapkit::TileId& id) {
    uint64_t z = (static_cast<uint64_t>(static_cast<uint32_t>(id.x)) << 32) ^ static_cast<uint32_t>(id.y);
    // Mixed, so neighbouring tiles draw unrelated numbers.
    return engine::Mix64(z ^ static_cast<uint64_t>(id.zoom) * engine::kGoldenGamma);
}

void buildBox(GameObject& root) {
    root.setTag("RewardBox");
    auto* range = root.AddComponent<TouchRange>();
    range->markerType = MarkerType::Reward;
    auto* reach = root.AddComponent<engine::SphereCollider>();
    reach->isTrigger = true;
    reach->radius = kRewardBoxReachRadius;
    // The model is 0.4 wide and 0.4 tall with its lid, at the map scale.
    auto* tap = root.AddComponent<engine::BoxCollider>();
    // At scale 14 this is a cube of side 7 centred 2.8 up, spanning -0.7 to 6.3 around a model 5.6
    // tall.
    tap->size = engine::Vector3{0.5f * kRewardBoxScale};
    tap->center = {0, 0.2f * kRewardBoxScale, 0};
    if (GameObject* model = engine::Prefabs::Build(kBoxModel, root.transform())) {
        model->name = "Model";
        model->transform()->localScale = engine::Vector3{kRewardBoxScale};
    }
}
}  // namespace

void RegisterRewardBox() {
    if (!engine::Prefabs::Has(kRewardBoxTemplate)) engine::Prefabs::Register(kRewardBoxTemplate, buildBox);
}

std::optional<engine::Vector3> RewardBoxOffset(const mapkit::TileId& id) {
    // A generator of the tile's own: the box stays where it is, and the game's draws go on as if
    // none was made.
    auto rng = engine::Pcg32::FromSeed(tileSeed(id));
    std::optional<engine::Vector3> offset;
    if (rng.Range(0, kRewardBoxOneTileIn) == 0) {
        const float angle = rng.Range(0.0f, 2 * engine::Mathf::PI);
        const float radius = rng.Range(kRewardBoxMinOffset, kRewardBoxMaxOffset);
        offset = engine::Vector3{std::cos(angle) * radius, 0, std::sin(angle) * radius};
    }
    return offset;
}

GameObject* CreateRewardBox(engine::Vector3 at, engine::Transform* parent) {
    RegisterRewardBox();
    GameObject* box = engine::Instantiate(kRewardBoxTemplate, at);
    if (!box) return nullptr;
    box->name = "RewardBox";
    if (parent) box->transform()->SetParent(parent, true);
    return box;
}

}  // namespace game
