// The map as the player sees it, in the real map scene on the Vaduz extract: what a tap can
// reach is inside the part of the screen the HUD leaves free, on a tall and on a wide window,
// and shows its outline through buildings; the supply close-up names its place, says to swipe,
// keeps the avatar out of its shot, and its close button closes it.
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_screen.h"
#include "game/core/game_data_manager.h"
#include "game/core/simple_supply_point.h"
#include "game/game.h"
#include "game/hud/ui_map_controller.h"
#include "game/map/map_animal_templates.h"
#include "game/map/supply_close_up.h"
#include "game/map/touch_range.h"
#include "game/scenes/map_scene_view.h"
#include "kits/kits.h"
#include "kits/mapkit/location_manager.h"
#include "kits/mapkit/map_tiles.h"
#include "kits/mapkit/orbit_camera.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using engine::GameObject;
using engine::Input;
using engine::InputEvent;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

struct MapView {
    testing_support::GameDataFixture data;
    MapView(int width, int height) {
        kits::RegisterKits();
        game::RegisterGame();
        data.Restart(0);
        data.Register();
        engine::Screen::SetSize(width, height);
        engine::SceneManager::LoadScene("MapScene");
        data.scene().step(2);
        fix(47.1410, 9.5209);
        data.scene().stepUntil([] { return mapkit::MapTiles::Find() && mapkit::MapTiles::Find()->complete(); }, 300);
        // The first start's safety note and guide, read as a player would.
        auto* hud = data.scene().find<game::UIMapController>();
        if (hud && hud->Panel_Warning && hud->Panel_Warning->activeSelf()) hud->ClosePanelWarning();
        for (int i = 0; i < 10 && hud && hud->GuidePanel && hud->GuidePanel->activeSelf(); ++i) {
            hud->ClickGuide();
            data.scene().step(6);
        }
        data.scene().step(30);
    }
    void fix(double lat, double lon) {
        engine::LocationService::Post({lat, lon});
        data.scene().step(40);
    }
    GameObject* player() { return GameObject::FindWithTag("Player"); }
    engine::Camera* mainCamera() { return engine::Camera::main(); }
    void tap(Vector2 at) {
        Input::Enqueue({InputEvent::Type::MouseMove, 0, at});
        Input::Enqueue({InputEvent::Type::MouseDown, 0, at});
        data.scene().step();
        Input::Enqueue({InputEvent::Type::MouseUp, 0, at});
        data.scene().step();
    }
    static Vector2 screenOf(const engine::Camera& cam, Vector3 world) {
        const Vector3 p = cam.WorldToScreenPoint(world);
        return {p.x, p.y};
    }
};

// A widget's rectangle in input pixels (bottom left origin).
Rect pixelsOf(const std::string& path) {
    GameObject* o = GameObject::Find(path);
    auto* w = o ? o->GetComponent<engine::Widget>() : nullptr;
    if (!w) return {0, 0, 0, 0};
    const Rect& r = w->worldRect();
    const Vector2 a = engine::UIScreen::UIToInput({r.x, r.y}), b = engine::UIScreen::UIToInput({r.xMax(), r.yMax()});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The screen between the lowest edge of the top bar and the highest of the controls at the
// bottom (the menu button and the map's attribution).
struct FreeBand {
    float bottom, top;
};
FreeBand freeBand() {
    const Rect bar = pixelsOf("MapUIRoot/mainPanel/TopAnchor/TopBar");
    const Rect menu = pixelsOf("MapUIRoot/mainPanel/MenuDock/mainButton");
    const Rect credit = pixelsOf("MapAttribution/Attribution");
    return {std::max(menu.yMax(), credit.yMax()), bar.y};
}

// Every corner of every drawn part of `root` lies on the screen inside the band.
void expectInsideBand(const engine::Camera& cam, GameObject* root, FreeBand band, const std::string& what) {
    int parts = 0;
    for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (r->sharedMaterial && r->sharedMaterial->transparent()) continue;  // the ground rings
        ++parts;
        const engine::Bounds b = r->bounds();
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner = b.center + b.extents * Vector3{i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f};
            const Vector3 s = cam.WorldToScreenPoint(corner);
            EXPECT_GT(s.z, 0) << what;
            EXPECT_GE(s.x, 0) << what << " " << r->gameObject()->path();
            EXPECT_LE(s.x, engine::Screen::width()) << what << " " << r->gameObject()->path();
            EXPECT_GE(s.y, band.bottom) << what << " " << r->gameObject()->path();
            EXPECT_LE(s.y, band.top) << what << " " << r->gameObject()->path();
        }
    }
    EXPECT_GT(parts, 0) << what;
}

GameObject* townHall() {
    for (auto* p : engine::FindObjectsOfType<game::SimpleSupplyPoint>())
        if (p->id == "w28712183:Rathaus Vaduz") return p->gameObject();
    return nullptr;
}

// Stands the avatar at the town hall, among buildings and in reach of its supply point.
void standAtTheTownHall(MapView& m) {
    GameObject* point = townHall();
    ASSERT_NE(point, nullptr);
    auto* place = point->transform()->parent()->gameObject()->GetComponent<mapkit::SupplyPointFeature>();
    ASSERT_NE(place, nullptr);
    m.fix(place->coordinate.latitude, place->coordinate.longitude);
}

class MapViewShapes : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MapViewShapes, CatsAndPointsInReachAndTheAvatarStayInTheFreeBandAndShowThroughBuildings) {
    const auto [w, h] = GetParam();
    MapView m(w, h);
    standAtTheTownHall(m);
    GameObject* avatar = m.player();
    ASSERT_NE(avatar, nullptr);
    const Vector3 at = avatar->transform()->position();
    // Cats all around, just inside reach.
    std::vector<GameObject*> cats;
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 45 * 3.14159265f / 180;
        GameObject* cat = engine::Instantiate(game::MapAnimalPath(i), at + Vector3{26 * std::cos(angle), 0, 26 * std::sin(angle)},
                                              {1, 0, 0, 0});
        ASSERT_NE(cat, nullptr);
        cats.push_back(cat);
    }
    m.data.scene().step(3);
    for (GameObject* cat : cats) ASSERT_TRUE(cat->GetComponent<game::TouchRange>()->clickAble) << "in reach";

    // And the supply points the avatar stands in reach of.
    std::vector<GameObject*> points;
    for (auto* range : engine::FindObjectsOfType<game::TouchRange>())
        if (range->markerType == game::MarkerType::MARKER && range->clickAble) points.push_back(range->gameObject());
    ASSERT_FALSE(points.empty());

    auto* orbit = m.mainCamera()->GetComponent<mapkit::OrbitCamera>();
    ASSERT_NE(orbit, nullptr);
    const std::string shape = std::to_string(w) + "x" + std::to_string(h);
    for (float yaw : {0.0f, 60.0f, 150.0f, 245.0f}) {
        for (float zoom : {0.0f, 1000.0f}) {  // all the way in, all the way out
            orbit->yaw = yaw;
            orbit->SetDistance(zoom);
            m.data.scene().step(2);
            const FreeBand band = freeBand();
            ASSERT_GT(band.top - band.bottom, h / 3) << shape;
            const std::string when = shape + " yaw " + std::to_string(yaw) + " zoom " + std::to_string(zoom);
            expectInsideBand(*m.mainCamera(), avatar, band, "avatar, " + when);
            for (GameObject* cat : cats) expectInsideBand(*m.mainCamera(), cat, band, cat->name + ", " + when);
            for (GameObject* point : points) expectInsideBand(*m.mainCamera(), point, band, point->name + ", " + when);
        }
    }
    // Buildings stand low, and the figures are outlined through whatever covers them.
    EXPECT_FLOAT_EQ(mapkit::MapTiles::Find()->buildingHeightScale, game::kMapBuildingHeightScale);
    const auto& record = engine::RenderSystem::lastRecord();
    std::string outlined;
    for (auto& cam : record.cameras)
        if (cam.camera == "Main Camera")
            for (auto& x : cam.xray) outlined += x + "\n";
    EXPECT_NE(outlined.find("Player/boy_character/boy_character(Clone)\n"), std::string::npos) << outlined;
    for (GameObject* cat : cats) EXPECT_NE(outlined.find(cat->path() + "\n"), std::string::npos) << outlined;
    for (GameObject* point : points) EXPECT_NE(outlined.find(point->path() + "\n"), std::string::npos) << outlined;
}

INSTANTIATE_TEST_SUITE_P(Windows, MapViewShapes, ::testing::Values(std::pair{540, 960}, std::pair{1280, 720}));

TEST(MapViewCloseUp, NamesThePlaceSaysToSwipeLeavesTheAvatarOutAndItsCloseButtonCloses) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        MapView m(w, h);
        standAtTheTownHall(m);
        GameObject* point = townHall();
        ASSERT_NE(point, nullptr) << shape;
        auto* range = point->GetComponent<game::TouchRange>();
        ASSERT_TRUE(range->clickAble) << shape;
        m.tap(MapView::screenOf(*m.mainCamera(), range->markerPart2->position()));
        m.data.scene().stepSeconds(1.2);

        GameObject* supplyCam = GameObject::Find("SupplyCam");
        ASSERT_TRUE(supplyCam && supplyCam->activeInHierarchy()) << shape << ": the close-up opened";
        auto* closeUp = supplyCam->GetComponent<game::SupplyCloseUp>();
        ASSERT_NE(closeUp, nullptr);
        EXPECT_EQ(closeUp->shownPoint(), point);
        ASSERT_TRUE(closeUp->card->activeInHierarchy());
        EXPECT_EQ(closeUp->title->text, "Rathaus Vaduz");
        EXPECT_EQ(closeUp->hint->text, "Swipe sideways to spin it");
        ASSERT_TRUE(closeUp->closeFace->activeInHierarchy());
        auto* face = closeUp->closeFace->GetComponentInChildren<engine::Label>();
        ASSERT_NE(face, nullptr);
        EXPECT_NE(face->text.find("Close"), std::string::npos);
        // The card and the face are on the screen, clear of the top bar and of each other.
        const Rect bar = pixelsOf("MapUIRoot/mainPanel/TopAnchor/TopBar");
        const Rect card = pixelsOf("SupplyCloseUpUI/SupplyCard"), closeRect = pixelsOf("SupplyCloseUpUI/CloseFace");
        EXPECT_LE(card.yMax(), bar.y) << shape;
        EXPECT_LE(closeRect.yMax(), card.y) << shape;
        EXPECT_GE(closeRect.y, 0);
        EXPECT_LE(closeRect.xMax(), static_cast<float>(w));
        // The refusal notice ("too far") stays clear of the boots' and the menu's buttons.
        const Rect alert = pixelsOf("MapUIRoot/tryLaterObj");
        for (const char* button : {"MapUIRoot/mainPanel/BootsDock/MagicBootsButton", "MapUIRoot/mainPanel/MenuDock/mainButton"}) {
            const Rect r = pixelsOf(button);
            ASSERT_GT(r.width, 0) << button;
            EXPECT_FALSE(engine::UILayout::Overlaps(alert, r)) << shape << ": the refusal notice over " << button;
        }
        // A reward's notice shows while the close-up is open: it covers neither the card nor the face.
        for (const char* notice : {"addxpUI", "addItemUI", "addItemCandyUI", "addCoinObj"}) {
            const Rect r = pixelsOf(std::string("MapUIRoot/Notices/") + notice);
            ASSERT_GT(r.width, 0) << notice;
            EXPECT_FALSE(engine::UILayout::Overlaps(r, card)) << shape << ": " << notice << " over the card";
            EXPECT_FALSE(engine::UILayout::Overlaps(r, closeRect)) << shape << ": " << notice << " over the close button";
        }

        // The close-up camera draws nothing of the avatar, wherever the avatar stands.
        const auto& record = engine::RenderSystem::lastRecord();
        bool drewPoint = false;
        for (auto& cam : record.cameras) {
            if (cam.camera != "SupplyCam") continue;
            for (auto& path : cam.drawn) {
                EXPECT_FALSE(path.starts_with("Player/")) << shape << ": " << path;
                drewPoint = drewPoint || path.find("Rathaus Vaduz/Model") != std::string::npos;
            }
        }
        EXPECT_TRUE(drewPoint) << shape;

        // A fast sideways swipe releases the items: the hint turns to collecting them, and to
        // closing once they are all picked up.
        Input::Enqueue({InputEvent::Type::MouseMove, 0, {60, 300}});
        Input::Enqueue({InputEvent::Type::MouseDown, 0, {60, 300}});
        m.data.scene().step();
        for (int i = 1; i <= 6; ++i) {
            Input::Enqueue({InputEvent::Type::MouseMove, 0, {60.0f + 60.0f * static_cast<float>(i), 300}});
            m.data.scene().step();
        }
        Input::Enqueue({InputEvent::Type::MouseUp, 0, {420, 300}});
        m.data.scene().stepSeconds(1.2);
        EXPECT_EQ(closeUp->hint->text, "Tap the balls to collect them") << shape;
        for (auto& item : std::vector<engine::Ref<GameObject>>(game::GameDataManager::Instance()->supplyList))
            if (item) m.tap(MapView::screenOf(*supplyCam->GetComponent<engine::Camera>(), item->transform()->position()));
        m.data.scene().step(2);
        EXPECT_TRUE(game::GameDataManager::Instance()->supplyList.empty()) << shape;
        EXPECT_EQ(closeUp->hint->text, "All collected: close to go back to the map") << shape;

        // A tap on the close button's face closes the view.
        m.tap({closeRect.x + closeRect.width / 2, closeRect.y + closeRect.height / 2});
        m.data.scene().stepSeconds(1.2);
        EXPECT_FALSE(supplyCam->activeInHierarchy()) << shape << ": back on the map";
        EXPECT_NE(m.mainCamera(), nullptr);
        EXPECT_FALSE(closeUp->card->activeInHierarchy());
        EXPECT_FALSE(range->closeButton->activeSelf());
        EXPECT_EQ(GameObject::Find("MapUIRoot/Notices")->transform()->localPosition.y, 0) << shape << ": the notices back over the avatar";
    }
}

TEST(MapViewCloseUp, APlaceWithoutANameReadsAsItsKind) {
    testing_support::SceneFixture f;
    auto* place = GameObject::Create("Place");
    auto* feature = place->AddComponent<mapkit::SupplyPointFeature>();
    auto* point = GameObject::Create("node/9", place->transform());
    struct Case {
        const char* name;
        const char* category;
        const char* title;
    };
    for (const Case& c : {Case{"Rathaus Vaduz", "amenity=townhall", "Rathaus Vaduz"},
                          Case{"", "amenity=drinking_water", "Drinking water"}, Case{"", "tourism=yes", "Supply point"},
                          Case{"", "", "Supply point"}}) {
        feature->displayName = c.name;
        feature->category = c.category;
        EXPECT_EQ(game::SupplyPointTitle(point), c.title) << c.category;
    }
    EXPECT_EQ(game::SupplyPointTitle(nullptr), "Supply point");
}

}  // namespace
