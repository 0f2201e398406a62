#include "game/map/supply_point.h"

#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "engine/time/time.h"
#include "game/content/props.h"
#include "game/content/shapes.h"
#include "game/core/simple_supply_point.h"
#include "game/map/marker_timer.h"
#include "game/map/rotate_marker.h"
#include "game/map/supply_destroy.h"
#include "game/map/touch_range.h"

#include <fmt/format.h>

namespace game {
namespace {
using engine::AnimationClip;
using engine::GameObject;
using engine::Vector3;

constexpr const char* kBuildingTag = "supplyBuildingTag";
// Where released items land: this share of the way from the gem to the close-up camera, this
// far (point units) below that line, on a row at this share of the point's scale.
constexpr float kLandingAlong = 0.3f, kLandingBelow = 0.8f, kLandingScale = 0.5f;
constexpr const char* kRing = "Top/Ring";

// Idle breathing, a livelier ring in reach, a wide ring while opened, and back when closed.
std::shared_ptr<engine::AnimatorController> supplyController() {
    // Built on the first call and shared by the points made afterwards, so a change to a clip or
    // state here reaches them all.
    static auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("SupplyPoint");
        c->AddInt(kBuildingTag, 0);
        auto idle = std::make_shared<AnimationClip>("SupplyIdle", 2.0f);
        idle->AddScaleKeys(kRing, {{0, Vector3{1}}, {1, Vector3{1.08f}}, {2, Vector3{1}}});
        auto reach = std::make_shared<AnimationClip>("SupplyInReach", 1.0f);
        reach->AddScaleKeys(kRing, {{0, Vector3{1.2f}}, {0.5f, Vector3{1.35f}}, {1, Vector3{1.2f}}});
        reach->AddPositionKeys(kRing, {{0, Vector3{0}}, {0.5f, Vector3{0, 0.12f, 0}}, {1, Vector3{0}}});
        auto opened = std::make_shared<AnimationClip>("SupplyOpened", 0.3f, false);
        opened->AddScaleKeys(kRing, {{0, Vector3{1.2f}}, {0.3f, Vector3{1.6f}}});
        auto closed = std::make_shared<AnimationClip>("SupplyClosed", 0.5f, false);
        // Starts at 1.6, where the opened clip ends, just as the opened clip starts at the 1.2 low
        // end of the reach pulse, so the ring does not jump between states.
        closed->AddScaleKeys(kRing, {{0, Vector3{1.6f}}, {0.5f, Vector3{1}}});
        const std::pair<const char*, std::shared_ptr<AnimationClip>> states[] = {
            {"Idle", idle}, {"InReach", reach}, {"Opened", opened}, {"Closed", closed}};
        // The array index is the value of the integer parameter: 0 Idle, 1 InReach, 2 Opened, 3
        // Closed. Reordering the array changes what code that sets the parameter gets.
        for (int i = 0; i < 4; ++i) {
            c->AddState(states[i].first, states[i].second);
            c->AddAnyStateTransition(states[i].first).Equals(kBuildingTag, i).Duration(0.15f);
        }
        c->SetDefaultState("Idle");
        return c;
    }();
    return controller;
}

std::shared_ptr<engine::Material> cooldownMaterial() {
    static auto m = content::Lit(content::Rgb(120, 125, 135), "SupplyGemCooling");
    return m;
}

// Items are made at map scale in world terms: they keep their world size when they move under
// the (scaled) point, so a candy lands the size of a grown ball.
void buildItem(GameObject& root, SupplyType type, float mapScale) {
    auto* item = root.AddComponent<SupplyDestroy>();
    item->supplyType = type;
    item->DestroyParticle = "Props/SupplyReleaseEffect";
    item->spawnFX = engine::Resources::LoadClip("Sounds/Release");
    item->despawnFX = engine::Resources::LoadClip("Sounds/UI_Confirm");
    auto* collider = root.AddComponent<engine::SphereCollider>();
    if (type == SupplyType::BALL) {
        content::BuildBall(root);
        root.setTag("supplyPokemonBall");
        collider->radius = 0.1f;
        root.transform()->localScale = Vector3{mapScale};
    } else {
        content::BuildCandy(root);
        root.setTag("supplyCloseCandy");
        collider->radius = 0.08f;
        // Candy is not scaled in flight: it is made at its landing size, a grown ball's.
        root.transform()->localScale = Vector3{3 * kLandingScale * mapScale};
    }
}

GameObject* part(const std::string& name, engine::Transform* parent, Vector3 local) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->localPosition = local;
    return o;
}
}  // namespace

void RegisterSupplyItems(float mapScale) {
    // The scale the current templates were made for; 0 stands for none yet.
    static float registered = 0;
    // Matching the scale is not enough: if either template is missing from the registry, both are
    // registered again.
    if (engine::Prefabs::Has(kSupplyBallTemplate) && engine::Prefabs::Has(kSupplyCandyTemplate) && registered == mapScale)
        return;
    registered = mapScale;
    // The scale is captured by value because the builder runs later, after this call has returned.
    engine::Prefabs::Register(kSupplyBallTemplate, [mapScale](GameObject& root) { buildItem(root, SupplyType::BALL, mapScale); });
    engine::Prefabs::Register(kSupplyCandyTemplate, [mapScale](GameObject& root) { buildItem(root, SupplyType::CANDY, mapScale); });
}

std::string SupplyPointKey(const mapkit::PointOfInterest& poi) {
    if (!poi.key.empty()) return poi.key;
    // Joins the two times without a separator, so 12.5 and 0.02 give "12.50.02". Such a key is
    // made from the moment of the call, so it is not a lasting name for the place.
    return fmt::format("{}{}", engine::Time::time(), engine::Time::deltaTime());
}

GameObject* CreateSupplyPoint(const mapkit::PointOfInterest& poi, engine::Transform* parent, float mapScale) {
    if (!(mapScale > 0)) mapScale = 1;
    RegisterSupplyItems(mapScale);
    const std::string key = SupplyPointKey(poi);
    GameObject* root = GameObject::Create(key, parent);
    engine::Transform* t = root->transform();

    GameObject* model = engine::Instantiate("Props/SupplyPoint", t->position(), t->rotation(), t);
    if (!model) return root;
    model->name = "Model";
    engine::Transform* top = model->transform()->Find("Top");
    // What a tap on the point hits: a solid box around the whole model (the reach sphere is a
    // trigger, which ray casts pass through). It takes in the model's foot, where the point stands.
    model->setTag("Markers1");
    auto* tapBox = model->AddComponent<engine::BoxCollider>();
    tapBox->size = {1.9f, 2.9f, 1.9f};
    tapBox->center = {0, 1.35f, 0};

    auto* range = root->AddComponent<TouchRange>();
    range->markerType = MarkerType::MARKER;
    auto* trigger = root->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = kSupplyReachRadius / mapScale;

    if (auto sparkle = engine::Resources::Load("Props/SpawnEffect")) {
        GameObject* fx = engine::Instantiate(sparkle, t->position(), {1, 0, 0, 0}, t);
        fx->name = "MarkerParticel";
        if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) ps->main.loop = true;
        fx->SetActive(false);
        range->markerParticel = fx;
    }
    range->markerPart1 = part("CloseUpView", t, {0, 3.4f, 5.5f})->transform();
    range->markerPart2 = part("CloseUpTarget", t, {0, 1.6f, 0})->transform();
    const Vector3 eye = range->markerPart1->localPosition, gem = range->markerPart2->localPosition;

    auto* animator = model->AddComponent<engine::Animator>();
    animator->SetController(supplyController());
    range->animator = animator;

    GameObject* close = part("CloseButton", t, {1.1f, 3.0f, 0.6f});
    close->setTag("supplyclose");
    close->transform()->localScale = Vector3{0.3f};
    // What a tap hits; the close-up view draws its labelled face and stands it behind that face.
    close->AddComponent<engine::BoxCollider>();
    close->SetActive(false);
    range->closeButton = close;

    auto* timer = root->AddComponent<MarkerTimer>();
    timer->touchRange = range;
    range->markerTimer = timer;
    if (top) {
        if (auto* gem = top->gameObject()->GetComponent<engine::MeshRenderer>()) {
            // The gem alone shows the state; the pole and base keep their colours.
            timer->markerRenderer.emplace_back(gem);
            timer->activeTexture = gem->sharedMaterial;
            timer->inactiveTexture = cooldownMaterial();
        }
    }
    for (auto* r : model->GetComponentsInChildren<engine::MeshRenderer>(true))
        r->gameObject()->AddComponent<MarkerVisibilityRelay>()->timer = timer;

    auto* spin = root->AddComponent<RotateMarker>();
    if (top) {
        auto* body = top->gameObject()->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->angularDrag = 1.5f;
        // It turns about its vertical axis only.
        body->constraints = engine::RigidbodyConstraints::FreezePosition |
                            engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ;
        spin->rb = body;
        spin->supplySpawner = part("SupplySpawner", t, top->localPosition)->transform();
    }
    spin->torque = 5;
    spin->supply = {kSupplyBallTemplate, kSupplyCandyTemplate};
    // Released items land on a row across the close-up view, between the gem and the camera
    // and a little under their line: the middle of the picture, clear of the display's top bar
    // and of the menu at the bottom. The row is laid out at a smaller scale than the point, so
    // that all of it (and the items) stays inside a portrait view's width.
    GameObject* landing = part("SupplyLanding", t, gem + (eye - gem) * kLandingAlong + Vector3{0, -kLandingBelow, 0});
    landing->transform()->localScale = Vector3{kLandingScale};
    spin->supplyDownPosition = part("SupplyDownPosition", landing->transform(), {0, 0, 0})->transform();
    spin->supplyScale = Vector3{3};
    spin->touchRange = range;
    range->rotateMarker = spin;

    AttachSupplyPoint(root, key, poi.name.empty() ? key : poi.name);
    return root;
}

SimpleSupplyPoint* AttachSupplyPoint(GameObject* point, const std::string& key, const std::string& name) {
    auto* identity = point->AddComponent<SimpleSupplyPoint>();
    identity->id = key;
    identity->place_id = key;
    identity->name = name;
    identity->markerType = MarkerType::MARKER;
    Vector3 p = point->transform()->position();
    identity->position = {p.x, p.y};
    // Renamed here too, since a point that was not built by CreateSupplyPoint may carry another
    // name.
    point->name = key;
    // Comes after the identity is filled in. An object without a TouchRange, or whose range has no
    // timer, gets its identity and skips the check.
    if (auto* range = point->GetComponent<TouchRange>(); range && range->markerTimer)
        range->markerTimer->initMarker(key);
    return identity;
}

}  // namespace game
