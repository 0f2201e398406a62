#pragma once
// The pictures of the five shop items, drawn from the shared look's shapes in each item's own
// colour, so the shop, its confirmation and any list of items show one picture per item.
#include "engine/ui/ui.h"

#include <string>

namespace game::shop {

// A square picture `size` units across at `at`; an unknown name gets a plain circle. It takes no
// pointer, so a button it sits on stays tappable all over.
engine::GameObject* ItemPicture(engine::Transform* parent, const char* name, const std::string& itemname, float size,
                                engine::Vector2 at);

}  // namespace game::shop
