/*
 * Requests location in Awake and the camera in Start, waits for neither answer, and moves on to
 * the next scene. The safe area and banner height are left in PrefsKey.
 */
#include "game/boot/ui_splash.h"

#include "engine/host/application.h"
#include "engine/app/permissions.h"
#include "engine/scene/scene_manager.h"
#include "game/core/prefs_key.h"

namespace game {
namespace {
float bannerHeightNow() {
    return UISplash::BannerHeightFor(engine::Screen::dpi(), static_cast<float>(engine::Screen::width()),
                                     static_cast<float>(engine::Screen::height()));
}
}  // namespace

void UISplash::Awake() {
    PrefsKey::SafeArea = engine::Screen::safeArea();
    if (!engine::Permission::HasUserAuthorizedPermission(engine::Permission::FineLocation))
        engine::Permission::RequestUserPermission(engine::Permission::FineLocation);
}

float UISplash::BannerHeightFor(float dpi, float w, float h) {
    const float d = dpi / 160.0f;
    const float heightDp = h / d;
    const float b = heightDp > 720 ? 90.0f : (heightDp > 400 ? 50.0f : 30.0f);
    // Pixels per dp times the banner's dp height gives pixels, which are then scaled to the
    // 480-wide layout. At 320 dpi on 1080 × 1920, d is 2 and the height 960 dp, so b is 90; 180
    // pixels become 180 × 480 / 1080 = 80 units.
    return d * b * (h / (w / 480.0f)) / h;
}

void UISplash::Start() {
    if (!engine::Permission::HasUserAuthorizedPermission(engine::Permission::Camera))
        engine::Permission::RequestUserPermission(engine::Permission::Camera);
    PrefsKey::BannerHeight = bannerHeightNow();
    engine::SceneManager::LoadScene("LodingScene");
}

void UISplash::MeasureScreen() {
    PrefsKey::SafeArea = engine::Screen::safeArea();
    PrefsKey::BannerHeight = bannerHeightNow();
}

}  // namespace game
