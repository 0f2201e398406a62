/*
 * Assembles a cat from its look: a root that walks and wanders, a model below it that is animated,
 * and touch shapes hung on the model's parts so that they follow the animation. The build's
 * measurements size each shape, so a change of proportions carries over to walking and tapping
 * alike. The handle is filled last because it refers to the animator and the wandering.
 */
#include "game/park/park_cat.h"

#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "game/content/cat_looks.h"
#include "game/content/content.h"
#include "game/park/cat5_ai.h"
#include "game/park/cat_controller.h"
#include "game/park/park_cat_animations.h"
#include "game/park/player_cat_park_controller.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {
namespace {
using namespace engine;


GameObject* tapPart(Transform* parent, const char* name, const char* tag) {
    GameObject* o = GameObject::Create(name, parent);
    o->setTag(tag);
    o->layer = kParkCatTapLayer;
    return o;
}

void addSphere(Transform* part, const char* tag, float radius, Vector3 centre) {
    if (!part) return;
    GameObject* o = tapPart(part, (part->gameObject()->name + "Touch").c_str(), tag);
    auto* s = o->AddComponent<SphereCollider>();
    s->radius = radius;
    s->center = centre;
}

void addPaw(Transform* leg, const char* tag, const content::CatBuild& b) {
    if (!leg) return;
    GameObject* o = tapPart(leg, (leg->gameObject()->name + "Touch").c_str(), tag);
    auto* c = o->AddComponent<CapsuleCollider>();
    const float length = b.legLength + b.bodyHeight * 0.2f;
    c->radius = b.legRadius * 1.8f;
    // A capsule is no shorter than its two end caps, so the diameter is the least height.
    c->height = std::max(length, 2 * c->radius);
    // The leg hangs along -y from its joint, so the centre sits half the length down: legLength
    // 0.2 and bodyHeight 0.1 make a length of 0.22 and a centre at -0.11.
    c->center = {0, -length * 0.5f, 0};
}

// One park cat, hidden until the grid shows it: its model with the park's animations, the
// whole-body box a tap picks it by, the ears, head and paws a tap pets, its walking capsule
// and its wandering.
}  // namespace

GameObject* BuildParkCat(int id, GameObject* moveArea) {
    const content::CatLook& look = content::CatLookFor(id);
    const content::CatBuild& b = look.build;
    GameObject* cat = GameObject::Create(fmt::format("Cat{}", id));
    cat->layer = kParkWalkerLayer;

    auto* walker = cat->AddComponent<CharacterController>();
    walker->radius = b.bodyWidth;
    walker->height = std::max(b.legLength + 2 * b.bodyHeight, 2 * walker->radius);
    // Puts the capsule's bottom 0.01 above the root's origin: a height of 0.4 puts the centre at
    // 0.21.
    walker->center = {0, walker->height * 0.5f + 0.01f, 0};
    walker->stepOffset = 0.03f;
    walker->skinWidth = 0.005f;
    // One bit per layer: layers 8 and 2 give 256 + 4 = 260.
    walker->excludeLayers = (1 << kParkCatTapLayer) | (1 << kParkWalkerLayer);

    GameObject* model = Prefabs::Build(content::AnimalPath(id), cat->transform());
    model->name = "Model";
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(ParkCatAnimatorController(*model));

    GameObject* hit = tapPart(cat->transform(), "Pokemon", "Pokemon");
    auto* box = hit->AddComponent<BoxCollider>();
    const float top = b.legLength + 2 * b.bodyHeight + 2 * b.headRadius;
    box->size = {2 * b.bodyWidth * b.cheek + 0.06f, top, 2 * b.bodyLength + 2 * b.headRadius};
    // The box starts at the root's own level and reaches further forward than back: bodyLength 0.2
    // and headRadius 0.1 give a depth of 0.6 centred at 0.05, from -0.25 to 0.35.
    box->center = {0, top * 0.5f, b.headRadius * 0.5f};

    Transform* m = model->transform();
    addSphere(m->Find("Body/Head"), PlayerCatParkController::kHeadTag, b.headRadius * 0.95f, {0, 0, 0});
    const float ear = std::max(b.earWidth, b.earHeight) * 0.7f;
    addSphere(m->Find("Body/Head/Ear_L"), PlayerCatParkController::kEarTag, ear, {0, b.earHeight * 0.5f, 0});
    addSphere(m->Find("Body/Head/Ear_R"), PlayerCatParkController::kEarTag, ear, {0, b.earHeight * 0.5f, 0});
    addPaw(m->Find("Body/Leg_FL"), PlayerCatParkController::kLeftArmTag, b);
    addPaw(m->Find("Body/Leg_FR"), PlayerCatParkController::kRightArmTag, b);

    // Left without a parent, so the marker does not travel with the cat that walks toward it.
    GameObject* target = GameObject::Create(cat->name + "Target");
    auto* ai = cat->AddComponent<Cat5_AI>();
    ai->P_Cat = cat;
    ai->MoveArea = moveArea;
    ai->MoveTarget = target;
    ai->speed = 1;  // for a hop before the first walk or run

    auto* handle = cat->AddComponent<CatController>();
    // Three ids in a row share a type: 0 to 2 give type 0, and 7 gives type 2.
    handle->CatType = static_cast<Cat_Type>(id / 3);
    handle->Cat_id = id;
    handle->Cat = cat->transform();
    handle->animator = animator;
    handle->catAI = ai;
    cat->SetActive(false);
    return cat;
}

}  // namespace game
