#include "game/scenes/boot_scenes.h"

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui.h"
#include "game/ads/analytics_manager.h"
#include "game/ads/mobile_ads_manager.h"
#include "game/ambience/scene_music.h"
#include "game/ambience/sound_manager.h"
#include "game/boot/bootstrap_async_load.h"
#include "game/boot/map_reading_note.h"
#include "game/boot/permission_dialog.h"
#include "game/boot/ui_splash.h"
#include "game/core/ui_style.h"

namespace game {
namespace {
using namespace engine;

using ui_style::kBrown;
using ui_style::kCream;

void camera(const Color& background) {
    auto* o = GameObject::Create("Main Camera");
    o->setTag("MainCamera");
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
}

AudioSource* source(Transform* parent, const char* name, float volume, bool loop) {
    auto* s = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    // The source is created without a clip, so playback is left to the code that supplies one.
    s->playOnAwake = false;
    s->volume = volume;
    s->loop = loop;
    return s;
}

}  // namespace

// The single instances that survive every scene load; each keeps only its first copy.
// Scenes opened directly (tests, --scene) still get them; later scenes find them in place.
void BuildPersistentScene() {
    // The ad manager stands for the whole set: if it exists, the others are taken to exist too.
    if (MobileAdsManager::Instance) return;  // kept from an earlier start-up scene
    // Outside a scene build too, the objects wake only once they are wired up.
    Engine::ConstructionScope building;
    GameObject::Create("MobileAdsManager")->AddComponent<MobileAdsManager>();
    auto* analytics = GameObject::Create("AnalyticsManager");
    analytics->AddComponent<AnalyticsManager>();
    // This call covers analytics alone, so another object added to this function needs its own way
    // to survive a scene load.
    DontDestroyOnLoad(analytics);
    auto* sound = GameObject::Create("SoundManager");
    auto* sm = sound->AddComponent<SoundManager>();
    // Three separate sources let effects and animal sounds play without cutting off the music,
    // which loops at a lower volume.
    sm->musicSource = source(sound->transform(), "Music", 0.6f, true);
    sm->UIEFXSource = source(sound->transform(), "UIEffects", 1.0f, false);
    sm->animalSource = source(sound->transform(), "AnimalSounds", 1.0f, false);
    PermissionDialog::Create();
}

void StartIn(const std::string& scene) {
    SceneManager::LoadScene(scene);
    if (scene == "SplashScene") return;  // the splash does both itself
    // LodingScene reaches this line too, although its builder makes the same objects; the guard at
    // the top of the function prevents a second set, and the screen is still measured.
    BuildPersistentScene();
    UISplash::MeasureScreen();
}

namespace {
// Camera, the single instances and a cream screen with the title: what both start-up scenes share.
Transform* startUpScreen(const std::string& rootName, Vector2 titleAt, float titleSize) {
    camera(kCream);
    BuildPersistentScene();
    Transform* root = UI::CreateRoot(rootName)->transform();
    auto* back = UI::Create<Panel>("Background", root, {0, 0});
    back->rectTransform()->SetStretch();
    back->drawBackground = true;
    back->color = kCream;
    ui_style::label(root, "Title", "Purrsuit", {460, 80}, titleAt, titleSize, kBrown)->style.font = FontStyle::Bold;
    return root;
}

void buildSplash(Scene&) {
    Transform* root = startUpScreen("SplashRoot", {0, 80}, 64);
    auto* paw = UI::Create<Sprite>("Paw", root, {120, 120}, {0, -60});
    paw->shape = SpriteShape::Circle;
    paw->color = ui_style::kOrange;
    GameObject::Create("Splash")->AddComponent<UISplash>();
}

void buildLoading(Scene&) {
    Transform* root = startUpScreen("LoadingRoot", {0, 120}, 56);
    ui_style::label(root, "Hint", "Finding the cats around you…", {440, 40}, {0, -40}, 22, kBrown);
    auto* frame = UI::Create<Sprite>("BarFrame", root, {360, 28}, {0, -100});
    frame->shape = SpriteShape::RoundedRectangle;
    frame->color = ui_style::kTrack;
    auto* bar = UI::Create<Sprite>("ProgressBar", root, {352, 20}, {0, -100});
    bar->shape = SpriteShape::RoundedRectangle;
    bar->color = ui_style::kOrange;
    bar->fillAmount = 0;
    Label* reading = ui_style::label(root, "MapReading", "", {440, 30}, {0, -140}, 16, kBrown);
    // A first load of a large extract takes minutes: its own thin bar under its line, shown
    // only while it reads.
    auto* readingFrame = UI::Create<Sprite>("MapReadingFrame", root, {300, 12}, {0, -166});
    readingFrame->shape = SpriteShape::RoundedRectangle;
    readingFrame->color = ui_style::kTrack;
    auto* readingBar = UI::Create<Sprite>("MapReadingBar", readingFrame->transform(), {296, 8}, {0, 0});
    readingBar->shape = SpriteShape::RoundedRectangle;
    readingBar->color = kBrown;
    readingBar->fillAmount = 0;
    readingFrame->gameObject()->SetActive(false);
    auto* loader = GameObject::Create("Loader")->AddComponent<BootstrapAsyncLoad>();
    loader->progressbar = bar;
    auto* note = loader->gameObject()->AddComponent<MapReadingNote>();
    note->label = reading;
    note->bar = readingBar;
    loader->gameObject()->AddComponent<SoundWarmUp>();
}
}  // namespace

// Only stores the builders under their names. Scenes are loaded by these strings, so the spelling
// "LodingScene" has to match wherever that scene is requested.
void RegisterBootScenes() {
    SceneManager::RegisterScene("SplashScene", buildSplash);
    SceneManager::RegisterScene("LodingScene", buildLoading);
}

}  // namespace game
