#include "game/map/map_animal_templates.h"

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/xray_outline.h"
#include "engine/resources/resources.h"
#include "game/content/content.h"
#include "game/content/shapes.h"
#include "game/content/sounds.h"
#include "game/map/touch_range.h"

#include <fmt/format.h>

namespace game {
namespace {
using namespace engine;

// The parts' sizes are in map units: a cat at map scale is about 7 units long and 4.4 tall.
void BuildMapAnimal(GameObject& root, int templateId) {
    auto* model = Prefabs::Build(content::AnimalPath(templateId), root.transform());
    model->name = "Model";
    model->transform()->localScale = {kMapAnimalScale, kMapAnimalScale, kMapAnimalScale};

    // Taps hit this one; the reach volume is a trigger, which ray casts pass through.
    auto* hit = GameObject::Create("Hit", root.transform());
    hit->setTag("Pokemon");
    auto* box = hit->AddComponent<BoxCollider>();
    box->size = {5, 5, 8};
    box->center = {0, 2.5f, 0};

    auto* reach = root.AddComponent<SphereCollider>();
    reach->isTrigger = true;
    reach->radius = kMapAnimalReachRadius;

    // Shown and raised above the head when the avatar comes in reach; hidden at the cat's feet
    // until then.
    auto* holder = GameObject::Create("Marker", root.transform());
    holder->transform()->localScale = {kMapMarkerHolderScale, kMapMarkerHolderScale, kMapMarkerHolderScale};
    auto badgeMaterial = Material::Create(ShaderKind::Unlit, "MapAnimalBadge");
    badgeMaterial->setColor(content::Rgb(255, 206, 64));
    auto* badge = GameObject::Create("Badge", holder->transform());
    constexpr float kBadgeUnits = 1.6f;
    badge->transform()->localScale = glm::vec3{kBadgeUnits, kBadgeUnits * 1.4f, kBadgeUnits} / kMapMarkerHolderScale;
    AddMeshRenderer(badge, Primitives::Sphere(), badgeMaterial);
    badge->SetActive(false);

    // The ground ring that lets a cat out of reach be spotted from the orbit camera.
    auto ringMaterial = Material::Create(ShaderKind::Unlit, "MapAnimalRing");
    ringMaterial->renderQueue = RenderQueue::Transparent;
    ringMaterial->setColor({1.0f, 0.85f, 0.35f, 0.5f});
    auto* ring = GameObject::Create("Ring", root.transform());
    ring->transform()->localPosition = {0, 0.4f, 0};
    ring->transform()->localScale = {14, 0.1f, 14};
    AddMeshRenderer(ring, Primitives::Sphere(), ringMaterial);

    auto* sparkle = GameObject::Create("Sparkle", root.transform());
    sparkle->transform()->localPosition = {0, 0.2f, 0};
    auto* ps = AddParticleSystem(sparkle);
    ps->main.startLifetime = {0.8f, 1.6f};
    ps->main.startSpeed = {0.8f, 1.6f};
    ps->main.startSize = {0.4f, 0.8f};
    ps->main.startColor = content::Rgb(255, 240, 170);
    ps->main.startColor2 = content::Rgb(180, 230, 255);
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->shape.radius = 4;
    ps->shape.angle = 5;
    ps->emission.rateOverTime = 10;

    auto* range = root.AddComponent<TouchRange>();
    range->markerType = MarkerType::POKEMON;
    range->markerPart1 = badge->transform();
    range->markerPart2 = ring->transform();
    range->markerParticel = sparkle;
    // Template id i is breed i / 3.
    range->dogbarking = Resources::LoadClip(content::CryPath(templateId / 3));
    // Seen through the buildings and figures in front of it.
    root.AddComponent<XRayOutline>()->color = {1, 0.85f, 0.35f, 0.85f};
}
}  // namespace

std::string MapAnimalPath(int templateId) { return fmt::format("Map/Animal{}", templateId); }

void RegisterMapAnimalTemplates() {
    content::RegisterContent();
    for (int id = 0; id < kMapAnimalCount; ++id) {
        if (Resources::Has(MapAnimalPath(id))) continue;
        Resources::RegisterTemplate(MapAnimalPath(id), [id](GameObject& o) { BuildMapAnimal(o, id); });
    }
}

std::vector<std::string> MapAnimalTemplates() {
    std::vector<std::string> paths;
    for (int id = 0; id < kMapAnimalCount; ++id) paths.push_back(MapAnimalPath(id));
    return paths;
}

}  // namespace game
