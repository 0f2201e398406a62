/*
 * Registers the dress-up stage and builds it on loading: a boy and a girl template, a camera, a
 * light, a floor and the manager that is told where the figure goes and which template to use. The
 * templates are registered first, so that the name given to the manager has a figure behind it.
 */
#include "game/scenes/dress_stage_scene.h"

#include "engine/core/prefabs.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_manager.h"
#include "game/avatar/dress_stage.h"
#include "game/content/figure_model.h"
#include "game/core/game_data_manager.h"
#include "game/scenes/dress_figure.h"

namespace game {
namespace {
using namespace engine;

constexpr const char* kStageBoy = "DressStage/boy";
constexpr const char* kStageGirl = "DressStage/girl";

void registerCharacters() {
    for (bool boy : {true, false}) {
        const char* name = boy ? kStageBoy : kStageGirl;
        // The names may remain from an earlier visit to the scene; they are then kept rather than
        // registered again.
        if (Prefabs::Has(name)) continue;
        // The template is built after this loop has ended, so `boy` is captured by value.
        Prefabs::Register(name, [boy](GameObject& o) {
            content::BuildFigure(o, boy ? content::FigureKind::Boy : content::FigureKind::Girl);
            MakeDressable(o);
            o.AddComponent<CharacterAni>();
        });
    }
}

void buildDressStageScene(Scene&) {
    registerCharacters();
    RenderSettings::fog = false;
    // The panel takes the window's left side: the camera looks left of the figure, so it stands right.
    auto* camObject = GameObject::Create("Main Camera");
    camObject->setTag("MainCamera");
    camObject->transform()->localPosition = {-0.6f, 1.0f, -3.3f};
    // Camera and target share x -0.6, so the view runs straight along z and the spawn point at x 0
    // lies 0.6 to the right of its centre.
    camObject->transform()->LookAt(Vector3{-0.6f, 0.85f, 0});
    auto* cam = camObject->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.80f, 0.88f, 0.93f, 1};

    auto* sun = GameObject::Create("Directional Light");
    sun->transform()->setEulerAngles({35, 25, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;
    auto floor = Material::Create(ShaderKind::Lit, "StageFloor");
    floor->SetColor("_Color", {0.72f, 0.66f, 0.58f, 1});
    auto* ground = GameObject::Create("Stage");
    ground->transform()->localScale = {0.5f, 1, 0.5f};
    AddMeshRenderer(ground, Primitives::Plane(), floor);

    auto* spawn = GameObject::Create("SpawnPos");
    // Half a turn about y, to face the camera at negative z.
    spawn->transform()->setEulerAngles({0, 180, 0});
    auto* stage = GameObject::Create("StageManager");
    auto* manager = stage->AddComponent<StageManager>();
    manager->spawnPos = spawn->transform();
    // The figure the player registered as.
    const bool girl = GameDataManager::Instance() && GameDataManager::Instance()->getUser().User_gender.get() == 1;
    // Only a stored gender of 1 picks the girl; any other value, or no data manager, gives the
    // boy.
    manager->characterPrefab = girl ? kStageGirl : kStageBoy;
    stage->AddComponent<GUIManager>();
}
}  // namespace

void RegisterDressStageScene() { SceneManager::RegisterScene(kDressStageScene, buildDressStageScene); }

}  // namespace game
