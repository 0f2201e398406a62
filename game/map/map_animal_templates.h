#pragma once
// The wild animals of the street map as object templates ("Map/Animal0" … "Map/Animal20"): the
// cat of the same template id at map scale, with its reach volume, its tap collider tagged
// "Pokemon" and the marker parts the reach shows and hides.
#include <string>
#include <vector>

namespace game {

inline constexpr int kMapAnimalCount = 21;
// Cats are small beside a figure: at 14× life size a cat (about 7 units long, 4.4 tall) still
// reads from the orbit camera next to the 12.8-unit avatar.
inline constexpr float kMapAnimalScale = 14;
// The reach marker's holder: its local height 0.2 (where the reach raises the badge) is 6 units,
// above a cat's head.
inline constexpr float kMapMarkerHolderScale = 30;
inline constexpr float kMapAnimalReachRadius = 25;

// "Map/Animal" followed by the template id.
std::string MapAnimalPath(int templateId);
// Registers the templates (and the content they are made of); later calls change nothing.
void RegisterMapAnimalTemplates();
// Every template path in template-id order: index i is template i.
std::vector<std::string> MapAnimalTemplates();

}  // namespace game
