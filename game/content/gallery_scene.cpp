#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/content/cat_looks.h"
#include "game/content/content.h"
#include "game/content/figure_model.h"
#include "game/content/shapes.h"

namespace game::content {
namespace {
using namespace engine;

GameObject* place(const std::string& path, Vector3 pos, float yaw = 0, float scale = 1) {
    GameObject* o = Instantiate(Resources::Load(path), pos, glm::quat(glm::radians(Vector3{0, yaw, 0})));
    if (o) o->transform()->localScale = Vector3{scale};
    return o;
}

void buildGallery(Scene&) {
    RegisterContent();
    RenderSettings::skybox = Material::CreateSky(Rgb(120, 170, 230), Rgb(225, 235, 245), Rgb(200, 200, 200), "GallerySky");
    RenderSettings::ambientLight = {0.42f, 0.42f, 0.46f, 1};

    auto* camera = GameObject::Create("Main Camera");
    camera->setTag("MainCamera");
    camera->transform()->localPosition = {0, 3.1f, 5.6f};
    camera->transform()->LookAt(Vector3{0, 0.5f, -0.9f});
    camera->AddComponent<Camera>()->fieldOfView = 50;

    auto* sun = GameObject::Create("Sun");
    sun->transform()->setEulerAngles({40, 160, 0});
    sun->AddComponent<Light>()->intensity = 0.85f;

    auto* ground = GameObject::Create("Ground");
    AddMeshRenderer(ground, Box("GalleryGround", {14, 0.1f, 12}, {0, -0.05f, -2}), Lit(Rgb(150, 190, 120), "GalleryGrass"));

    // Seven breeds left to right (the camera looks towards -z, so its right is -x), three looks
    // from front to back; cats at twice life size so that their faces read.
    auto* cats = GameObject::Create("Cats");
    for (int id = 0; id < kCatTemplateCount; ++id) {
        int breed = id / 3, look = id % 3;
        // Turned a little, so that build, ears and tail show as well as the face.
        GameObject* cat = place(AnimalPath(id), {(3 - breed) * 0.92f, 0, -static_cast<float>(look) * 1.15f}, -35, 1.8f);
        if (cat) cat->transform()->SetParent(cats->transform());
    }

    // Each figure in a different outfit (hair, coat, trousers, glasses, face, shoes).
    if (auto* boy = place("boy_character", {3.95f, 0, -1.0f}, -15)) ShowOutfit(*boy, {2, 1, 0, 1, 0, 0});
    if (auto* girl = place("girl_character", {-3.95f, 0, -1.0f}, 15)) ShowOutfit(*girl, {1, 0, 2, 0, 1, 2});

    // Small props along the front, furniture along the back.
    const char* small[] = {"Props/Ball", "Props/YarnBall", "Props/Bone", "Props/Candy", "Props/RewardBox", "Props/FoodBowl"};
    const float smallScale[] = {1.4f, 1.4f, 1.4f, 1.4f, 0.8f, 1.4f};
    for (int k = 0; k < 6; ++k) place(small[k], {2.6f - 0.88f * static_cast<float>(k), 0.1f, 1.9f}, 0, smallScale[k]);
    if (auto* ring = place("Props/CatchRing", {-2.75f, 0.3f, 1.5f}, 0, 0.5f)) ring->transform()->setEulerAngles({70, 0, 0});
    const char* big[] = {"Props/Tree", "Props/SupplyPoint", "Props/Bench", "Props/CatTower", "Props/Lamp", "Props/Fence"};
    const float bigX[] = {4.6f, 2.8f, 1.0f, -0.9f, -2.6f, -4.4f};
    for (int k = 0; k < 6; ++k) place(big[k], {bigX[k], 0, -4.6f});
    place("Props/SpawnEffect", {2.8f, 0.2f, -4.0f});
    place("Props/CaptureEffect", {-2.6f, 1.4f, -4.0f});
}
// One look of each breed, close up, for checking faces, ears and tails.
void buildCatRow(Scene&) {
    RegisterContent();
    RenderSettings::skybox = Material::CreateSky(Rgb(120, 170, 230), Rgb(225, 235, 245), Rgb(200, 200, 200), "GallerySky");
    RenderSettings::ambientLight = {0.42f, 0.42f, 0.46f, 1};
    auto* camera = GameObject::Create("Main Camera");
    camera->setTag("MainCamera");
    camera->transform()->localPosition = {0, 0.9f, 2.3f};
    camera->transform()->LookAt(Vector3{0, 0.22f, 0});
    camera->AddComponent<Camera>()->fieldOfView = 50;
    auto* sun = GameObject::Create("Sun");
    sun->transform()->setEulerAngles({40, 160, 0});
    sun->AddComponent<Light>()->intensity = 0.85f;
    AddMeshRenderer(GameObject::Create("Ground"), Box("GalleryGround", {8, 0.1f, 6}, {0, -0.05f, 0}), Lit(Rgb(150, 190, 120), "GalleryGrass"));
    for (int breed = 0; breed < kBreedCount; ++breed)
        place(AnimalPath(breed * 3), {(3 - breed) * 0.5f, 0, 0}, -50);
}
}  // namespace

void RegisterGallery() {
    SceneManager::RegisterScene("Gallery", buildGallery);
    SceneManager::RegisterScene("GalleryCats", buildCatRow);
}

}  // namespace game::content
