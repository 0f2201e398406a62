#pragma once
// What the close-up view of a supply point tells the player: a card under the top bar with the
// place's name and a one-line hint (spin it; once spun, collect what it released; then close
// it), and the face
// of the close button. The close button itself stays the point's tagged 3D object that a tap in
// the close-up hits; this component stands it in front of the camera, exactly behind its face,
// so the tap lands on it wherever the window's shape puts the face.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "game/map/supply_camera_controller.h"

#include <optional>
#include <string>

namespace game {

inline constexpr const char* kSupplySpinHint = "Swipe sideways to spin it";
inline constexpr const char* kSupplyCollectHint = "Tap the balls to collect them";
inline constexpr const char* kSupplyDoneHint = "All collected: close to go back to the map";
inline constexpr const char* kSupplyPointFallbackTitle = "Supply point";

// The name a player reads for a point: its place's own name, else what kind of place it is
// ("amenity=drinking_water" reads "Drinking water"), else "Supply point".
std::string SupplyPointTitle(const engine::GameObject* point);

class SupplyCloseUp : public engine::Component {
public:
    engine::Ref<SupplyCameraController> view;  // on the close-up camera
    engine::Ref<engine::GameObject> card;
    engine::Ref<engine::Label> title, hint;
    engine::Ref<engine::GameObject> closeFace;
    // The card hangs below this widget (the top bar), found by path once it exists.
    std::string underPath;
    // The map's reward notices (their container), moved down below the close button's face while
    // a point shows, since its rewards arrive while it is open, and back once it closes.
    std::string noticesPath;
    float gap = 12;          // UI units between the top bar, the card and the close button's face
    float closeDepth = 6;    // how far in front of the camera the close button stands

    // The point the close-up shows (from its fly-in until its return flight), or null.
    engine::GameObject* shownPoint() const;

    void LateUpdate() override;

private:
    void layOut();
    void standCloseButton(engine::GameObject* close);
    // Moves the notices' container so its highest notice sits `gap` below `belowY` (UI units);
    // with no value it goes back to where it was built.
    void placeNotices(std::optional<float> belowY);
    engine::Ref<engine::Widget> under_;
    engine::Ref<engine::Transform> notices_;
};

}  // namespace game
