/*
 * Rebases stored animal records and one live animal from one map projection to another, then
 * checks that the records still convert to the same latitude and longitude and that the animal
 * shifted by one tile side.
 */
#include "game/map/animal_records_rebase.h"

#include "game/map/simple_animal.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

namespace {
using engine::Vector3;
using testing_support::GameDataFixture;

// The demo location's tile, then the tile east of it: the map's origin moves one tile west in
// scene units.
TEST(AnimalRecordsRebase, RecordsAndLiveAnimalsKeepTheirPlaceOnTheGround) {
    GameDataFixture data;
    const mapkit::TileId demo = mapkit::TileId::Containing({47.1410, 9.5209});
    mapkit::TileId east = demo;
    east.x += 1;
    const mapkit::MapProjection before(demo.center()), after(east.center());

    auto& records = data.gdm().pokemon;
    records["tile_of_the_demo"] = {3, "tile_of_the_demo", game::MarkerType::POKEMON, {10, 0, 10}, nullptr};
    // A record already let go, with type NONE, has to shift like a live one; the loop below checks
    // both.
    records["gone"] = {4, "Player", game::MarkerType::NONE, {-40, 0, 25}, nullptr};
    auto* cat = engine::GameObject::Create("Animal4(Clone)");
    cat->transform()->setPosition({-40, 0, 25});
    cat->AddComponent<game::SimpleAnimal>()->position = {-40, 0, 25};

    game::RebaseAnimalRecords(before, after);

    // East is +x and both tiles share a row, so x drops by one side (10 becomes 10 - side) while z
    // stays 10.
    const float side = static_cast<float>(before.tileSceneSize());
    for (const auto& [key, record] : records) {
        // The starting positions are spelled out again because the rebase has overwritten them in
        // the records.
        const mapkit::GeoCoordinate was = before.ToGeo(key == "gone" ? Vector3{-40, 0, 25} : Vector3{10, 0, 10});
        const mapkit::GeoCoordinate now = after.ToGeo(record.position);
        EXPECT_NEAR(now.latitude, was.latitude, 1e-9) << key;
        EXPECT_NEAR(now.longitude, was.longitude, 1e-9) << key;
    }
    EXPECT_NEAR(records["tile_of_the_demo"].position.x, 10 - side, 0.05f);
    EXPECT_NEAR(records["tile_of_the_demo"].position.z, 10, 0.05f);
    EXPECT_NEAR(cat->transform()->position().x, -40 - side, 0.05f);
    EXPECT_NEAR(cat->GetComponent<game::SimpleAnimal>()->position.x, -40 - side, 0.05f);
}
}  // namespace
