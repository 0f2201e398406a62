#pragma once
// Identity of a supply point on the map, attached by the map kit when it places the point.
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "game/core/shared_types.h"

#include <string>

namespace game {

class SimpleSupplyPoint : public engine::Component {
public:
    std::string id;
    engine::Vector2 position{0, 0};
    std::string name;
    MarkerType markerType = MarkerType::MARKER;
    std::string place_id;

    void VisitFields(engine::FieldVisitor& v) const override {
        v.Field("id", id);
        v.Field("name", name);
        v.Field("place_id", place_id);
    }
};

}  // namespace game
