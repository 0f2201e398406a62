#pragma once
// The first-run question for the permissions the game asks for: one card at a time, with
// Allow and Not now, on a veil, before every other modal. Lives in the persistent scene, so the
// splash can go on at once.
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"

#include <string>

namespace game {

class PermissionDialog : public engine::Component {
public:
    engine::Ref<engine::Panel> veil, card;
    engine::Ref<engine::Label> question;
    std::string asking;

    void Update() override;
    void Allow();
    void Deny();
    // The next waiting question, at once (another modal must not slip in between two questions).
    void AskNext();
    // Builds the dialog (hidden) under a UI root of its own in the persistent scene.
    static PermissionDialog* Create();
    static std::string QuestionFor(const std::string& permission);
};

}  // namespace game
