#pragma once

namespace game {
// `register NAME boy|girl`: fills the registration screen as a player would and returns on the map.
void RegisterRegisterCommand();
}  // namespace game
