#pragma once
// Writes through the scene references a screen's controller holds; a reference the scene left
// empty is skipped, as for every optional object.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"

#include <string>

namespace game {

inline void SetLabelText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->text = text;
}

inline void SetShown(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace game
