#pragma once
// Keeps the encounter's camera-picture switch true to the camera: once the picture cannot come
// (no camera device, no permission, a device that failed) the switch shows Off, the picture is
// switched off, and one line under the switch says why.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "game/catch/ar_camera_controller.h"
#include "game/core/toggle_scripte.h"

#include <string>

namespace game {

class CameraSwitch : public engine::Component {
public:
    engine::Ref<ARCameraController> camera;
    engine::Ref<ToggleScripte> toggle;
    engine::Ref<engine::GameObject> note;  // shown with the reason
    engine::Ref<engine::Label> noteText;

    void Update() override;
    // The line for a reason of ARCameraController ("" for none).
    static std::string NoteFor(const std::string& reason);
};

}  // namespace game
