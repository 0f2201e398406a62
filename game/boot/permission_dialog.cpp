/*
 * Turns the engine's queue of waiting permission requests into one question at a time on a modal
 * card. Update polls the queue while asking is empty; AskNext copies the front request into asking
 * and shows the veil. Allow and Deny report the answer, clear asking and call AskNext again, so
 * the card either changes its question or hides. Create builds the widgets and ties the two
 * buttons to these methods.
 */
#include "game/boot/permission_dialog.h"

#include "engine/app/permissions.h"
#include "engine/ui/ui.h"
#include "game/core/ui_style.h"
#include "game/hud/modal_order.h"

namespace game {
using namespace engine;

std::string PermissionDialog::QuestionFor(const std::string& permission) {
    if (permission == Permission::FineLocation)
        return "Purrsuit moves your avatar with your real position. Allow it to use your location?";
    if (permission == Permission::Camera)
        return "Cats appear in front of your camera's picture when you catch them. Allow the camera?";
    // A permission without a sentence of its own is asked for by its raw string.
    return "Allow " + permission + "?";
}

void PermissionDialog::Update() {
    if (asking.empty()) AskNext();
}

void PermissionDialog::AskNext() {
    auto pending = Permission::PendingRequests();
    if (pending.empty()) {
        // Update comes here every frame while nothing waits, so Hide runs only if the veil is
        // still active.
        if (veil && veil->gameObject()->activeSelf()) veil->Hide();
        return;
    }
    asking = pending.front();
    if (question) question->text = QuestionFor(asking);
    if (veil) veil->Show();
}

void PermissionDialog::Allow() {
    // The answer goes in first because AskNext reads the queue again, and a request still waiting
    // there would be asked twice.
    Permission::Answer(asking, true);
    asking.clear();
    AskNext();
}

void PermissionDialog::Deny() {
    Permission::Answer(asking, false);
    asking.clear();
    AskNext();
}

PermissionDialog* PermissionDialog::Create() {
    UIRoot* root = UI::CreateRoot("PermissionRoot");
    root->sortingOrder = 100;
    auto* dialog = root->gameObject()->AddComponent<PermissionDialog>();
    ui_style::ModalCard m = ui_style::modalCard(root->transform(), "PermissionVeil", "",
                                                {.size = {420, 250},
                                                 .messageHeight = 120,
                                                 .messageY = 40,
                                                 .queueOrder = modal_order::kPermission,
                                                 .cardName = "PermissionCard",
                                                 .messageName = "Question"});
    ui_style::button(m.card->transform(), "Allow", "Allow", {170, 60}, {95, -70})
        ->onClick.Add(dialog, &PermissionDialog::Allow, "PermissionDialog.Allow");
    ui_style::button(m.card->transform(), "NotNow", "Not now", {170, 60}, {-95, -70}, ui_style::kQuiet)
        ->onClick.Add(dialog, &PermissionDialog::Deny, "PermissionDialog.Deny");
    Panel* veil = m.veil;
    dialog->veil = veil;
    dialog->card = m.card;
    dialog->question = m.message;
    veil->Hide();
    DontDestroyOnLoad(root->gameObject());
    return dialog;
}

}  // namespace game
