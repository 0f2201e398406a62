#pragma once
// The wild animals of the street map as object templates ("Map/Animal0" … "Map/Animal20"): the
// cat of the same template id at map scale, with its reach volume, its tap collider tagged
// "Pokemon" and the marker parts the reach shows and hides.
#include <string>
#include <vector>

namespace game {

inline constexpr int kMapAnimalCount = 21;
inline constexpr float kMapAnimalScale = 8;
inline constexpr float kMapAnimalReachRadius = 25;

// "Map/Animal" followed by the template id.
std::string MapAnimalPath(int templateId);
// Registers the templates (and the content they are made of); later calls change nothing.
void RegisterMapAnimalTemplates();
// Every template path in template-id order: index i is template i.
std::vector<std::string> MapAnimalTemplates();

}  // namespace game
