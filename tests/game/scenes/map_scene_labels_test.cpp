// The map's names in the real map scene: on the screen, apart, and never over the avatar or a cat.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/location/location.h"
#include "engine/scene/scene_manager.h"
#include "game/game.h"
#include "game/hud/ui_map_controller.h"
#include "kits/kits.h"
#include "kits/mapkit/label_placement.h"
#include "kits/mapkit/map_label_layer.h"
#include "kits/mapkit/map_tiles.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

TEST(MapSceneLabels, NamesAreShownApartAndClearOfTheAvatarAndTheCats) {
    testing_support::GameDataFixture data;
    kits::RegisterKits();
    game::RegisterGame();
    data.Restart(0);
    data.Register();
    engine::SceneManager::LoadScene("MapScene");
    data.scene().step(2);
    engine::LocationService::Post({47.1410, 9.5209});
    ASSERT_TRUE(data.scene().stepUntil([] {
        auto* ring = mapkit::MapTiles::Find();
        return ring && ring->hasOrigin() && ring->complete();
    }, 900));
    // The first start's safety note and guide, read and closed as a player does.
    auto* hud = engine::FindObjectOfType<game::UIMapController>();
    ASSERT_TRUE(hud);
    hud->ClosePanelWarning();
    for (int i = 0; i < 10 && hud->GuidePanel && hud->GuidePanel->activeSelf(); ++i) hud->ClickGuide();
    // Long enough for the avatar's own look-out to place a cat near it.
    data.scene().stepSeconds(12);

    auto* layer = mapkit::MapLabelLayer::Find();
    ASSERT_TRUE(layer);
    const auto& shown = layer->shown();
    ASSERT_GE(shown.size(), 4u) << "the town centre is named";
    int streets = 0;
    for (const auto& s : shown) streets += s.kind == mapkit::LabelKind::Street;
    EXPECT_GE(streets, 1);
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(mapkit::Overlap(shown[i].box, shown[j].box)) << shown[i].text << " / " << shown[j].text;

    // The avatar and every cat are kept clear, and no name lies on them.
    const size_t cats = engine::GameObject::FindGameObjectsWithTag("Pokemon").size();
    EXPECT_GE(cats, 1u);
    EXPECT_GE(layer->keptClear().size(), 1 + cats) << "the avatar, the cats (and the widgets over the map)";
    for (const auto& s : shown)
        for (const auto& clear : layer->keptClear()) EXPECT_FALSE(mapkit::Overlap(s.box, clear)) << s.text;
}
