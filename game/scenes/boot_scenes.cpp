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

namespace game {
namespace {
using namespace engine;

const Color kCream{0.99f, 0.93f, 0.82f, 1};
const Color kBrown{0.35f, 0.22f, 0.14f, 1};

void camera(const Color& background) {
    auto* o = GameObject::Create("Main Camera");
    o->setTag("MainCamera");
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
}

Label* title(Transform* root, const std::string& text, Vector2 at, float size) {
    auto* l = UI::Create<Label>("Title", root, {460, 80}, at);
    l->text = text;
    l->style.size = size;
    l->style.font = FontStyle::Bold;
    l->style.color = kBrown;
    return l;
}

AudioSource* source(Transform* parent, const char* name, float volume, bool loop) {
    auto* s = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->volume = volume;
    s->loop = loop;
    return s;
}

}  // namespace

// The single instances that survive every scene load; each keeps only its first copy.
// Scenes opened directly (tests, --scene) still get them; later scenes find them in place.
void BuildPersistentScene() {
    if (MobileAdsManager::Instance) return;  // kept from an earlier start-up scene
    // Outside a scene build too, the objects wake only once they are wired up.
    Engine::ConstructionScope building;
    GameObject::Create("MobileAdsManager")->AddComponent<MobileAdsManager>();
    auto* analytics = GameObject::Create("AnalyticsManager");
    analytics->AddComponent<AnalyticsManager>();
    DontDestroyOnLoad(analytics);
    auto* sound = GameObject::Create("SoundManager");
    auto* sm = sound->AddComponent<SoundManager>();
    sm->musicSource = source(sound->transform(), "Music", 0.6f, true);
    sm->UIEFXSource = source(sound->transform(), "UIEffects", 1.0f, false);
    sm->animalSource = source(sound->transform(), "AnimalSounds", 1.0f, false);
    PermissionDialog::Create();
}

void StartIn(const std::string& scene) {
    SceneManager::LoadScene(scene);
    if (scene == "SplashScene") return;  // the splash does both itself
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
    title(root, "Purrsuit", titleAt, titleSize);
    return root;
}

void buildSplash(Scene&) {
    Transform* root = startUpScreen("SplashRoot", {0, 80}, 64);
    auto* paw = UI::Create<Sprite>("Paw", root, {120, 120}, {0, -60});
    paw->shape = SpriteShape::Circle;
    paw->color = {0.95f, 0.6f, 0.3f, 1};
    GameObject::Create("Splash")->AddComponent<UISplash>();
}

void buildLoading(Scene&) {
    Transform* root = startUpScreen("LoadingRoot", {0, 120}, 56);
    auto* hint = UI::Create<Label>("Hint", root, {440, 40}, {0, -40});
    hint->text = "Finding the cats around you…";
    hint->style.size = 22;
    hint->style.color = kBrown;
    auto* frame = UI::Create<Sprite>("BarFrame", root, {360, 28}, {0, -100});
    frame->shape = SpriteShape::RoundedRectangle;
    frame->color = {0.85f, 0.78f, 0.68f, 1};
    auto* bar = UI::Create<Sprite>("ProgressBar", root, {352, 20}, {0, -100});
    bar->shape = SpriteShape::RoundedRectangle;
    bar->color = {0.95f, 0.55f, 0.25f, 1};
    bar->fillAmount = 0;
    auto* reading = UI::Create<Label>("MapReading", root, {440, 30}, {0, -140});
    reading->style.size = 16;
    reading->style.color = kBrown;
    // A first load of a large extract takes minutes: its own thin bar under its line, shown
    // only while it reads.
    auto* readingFrame = UI::Create<Sprite>("MapReadingFrame", root, {300, 12}, {0, -166});
    readingFrame->shape = SpriteShape::RoundedRectangle;
    readingFrame->color = {0.85f, 0.78f, 0.68f, 1};
    auto* readingBar = UI::Create<Sprite>("MapReadingBar", readingFrame->transform(), {296, 8}, {0, 0});
    readingBar->shape = SpriteShape::RoundedRectangle;
    readingBar->color = {0.55f, 0.4f, 0.28f, 1};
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

void RegisterBootScenes() {
    SceneManager::RegisterScene("SplashScene", buildSplash);
    SceneManager::RegisterScene("LodingScene", buildLoading);
}

}  // namespace game
