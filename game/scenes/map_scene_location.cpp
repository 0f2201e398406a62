#include "game/scenes/map_scene_location.h"

#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui.h"
#include "game/map/device_location_source.h"
#include "kits/mapkit/orbit_camera.h"
#include "kits/touch/on_screen_stick.h"

namespace game {
using namespace engine;

namespace {
// Figures on the map are drawn at map scale so that they read from the orbit camera.
constexpr float kMapFigureScale = 8;

GameObject* avatarStandIn() {
    auto* player = GameObject::Create("Player");
    player->setTag("Player");
    auto* collider = player->AddComponent<CapsuleCollider>();
    collider->radius = 1.5f;
    collider->height = 4;
    collider->center = {0, 2, 0};
    if (auto figure = Resources::Load("boy_character")) {
        GameObject* body = Instantiate(figure, {0, 0, 0}, {1, 0, 0, 0}, player->transform());
        if (body) body->transform()->localScale = {kMapFigureScale, kMapFigureScale, kMapFigureScale};
    }
    return player;
}

GameObject* noGpsPanel(Transform* root, DeviceLocationSource* source) {
    auto* panel = UI::Create<Panel>("Panel_NoGps", root, {440, 150}, {0, 300});
    panel->drawBackground = true;
    panel->rounding = 14;
    panel->color = {0.15f, 0.12f, 0.10f, 0.85f};
    panel->blocksPointer = true;
    auto* text = UI::Create<Label>("Text", panel->transform(), {410, 70}, {0, 28});
    text->text = "No location available — showing Vaduz";
    text->style.size = 22;
    text->style.wrap = true;
    auto* ok = UI::Create<Button>("OK", panel->transform(), {120, 44}, {0, -42});
    ok->text = "OK";
    ok->onClick.Add(source, &DeviceLocationSource::CloseNoGpsPanel, "DeviceLocationSource.CloseNoGpsPanel");
    panel->gameObject()->SetActive(false);
    return panel->gameObject();
}
}  // namespace

DeviceLocationSource* BuildMapLocation(GameObject* mainCamera) {
    GameObject* player = avatarStandIn();
    auto* source = GameObject::Create("LocationManager")->AddComponent<DeviceLocationSource>();
    source->avatar = player;

    // The stand-in stands where the player is; the walk between positions comes with the avatar.
    Ref<GameObject> avatar = player;
    auto place = [avatar, source](mapkit::GeoCoordinate c) {
        if (avatar) avatar->transform()->setPosition(source->ToScene(c));
    };
    source->onOriginSet.Add(place);
    source->onLocationChanged.Add(place);

    if (mainCamera) {
        auto* orbit = mainCamera->AddComponent<mapkit::OrbitCamera>();
        orbit->follow = player->transform();
    }

    Transform* root = UI::CreateRoot("MapLocationUI")->transform();
    source->Panel_NoGps = noGpsPanel(root, source);
    // Shown only while the touch controls are on (the magic boots switch them).
    auto* stick = UI::Create<kits::touch::OnScreenStick>("TouchStick", root, {150, 150});
    stick->rectTransform()->SetAnchor({0.5f, 0});
    stick->rectTransform()->setAnchoredPosition({0, 150});
    return source;
}

}  // namespace game
