/*
 * Wraps a plain function as a TileFeed, so a caller can supply tiles without writing a class.
 */
#include "kits/mapkit/tile_feed.h"

namespace mapkit {
namespace {
class FunctionFeed : public TileFeed {
public:
    FunctionFeed(std::string name, bool osm, std::function<TileFeatures(TileId)> load)
        : name_(std::move(name)), osm_(osm), load_(std::move(load)) {}
    std::string name() const override { return name_; }
    bool openStreetMap() const override { return osm_; }
    // Takes no lock, so the function itself must bear parallel calls.
    TileFeatures Load(TileId tile) override {
        TileFeatures f = load_ ? load_(tile) : TileFeatures{};
        // Set last, so the result carries the requested id whatever the function filled in.
        f.tile = tile;
        return f;
    }

private:
    std::string name_;
    bool osm_;
    std::function<TileFeatures(TileId)> load_;
};
}  // namespace

std::shared_ptr<TileFeed> MakeTileFeed(std::string name, bool openStreetMap, std::function<TileFeatures(TileId)> load) {
    return std::make_shared<FunctionFeed>(std::move(name), openStreetMap, std::move(load));
}

}  // namespace mapkit
