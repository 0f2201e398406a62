#pragma once
// Addresses the map screen opens; scenes may set others on the HUD.
namespace game::hud_config {
// The privacy policy, opened in the system browser from the settings panel.
inline constexpr const char* PrivacyPolicyUrl = "https://purrsuit.example/privacy";
}  // namespace game::hud_config
