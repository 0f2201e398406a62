#include "game/boot/permission_dialog.h"

#include "engine/app/permissions.h"
#include "engine/ui/ui.h"
#include "game/hud/modal_order.h"

namespace game {
using namespace engine;

std::string PermissionDialog::QuestionFor(const std::string& permission) {
    if (permission == Permission::FineLocation)
        return "Purrsuit moves your avatar with your real position. Allow it to use your location?";
    if (permission == Permission::Camera)
        return "Cats appear in front of your camera's picture when you catch them. Allow the camera?";
    return "Allow " + permission + "?";
}

void PermissionDialog::Update() {
    if (asking.empty()) AskNext();
}

void PermissionDialog::AskNext() {
    auto pending = Permission::PendingRequests();
    if (pending.empty()) {
        if (veil && veil->gameObject()->activeSelf()) veil->Hide();
        return;
    }
    asking = pending.front();
    if (question) question->text = QuestionFor(asking);
    if (veil) veil->Show();
}

void PermissionDialog::Allow() {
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
    Panel* veil = UI::CreateVeil("PermissionVeil", root->transform(), 0.45f, modal_order::kPermission);
    auto* card = UI::Create<Panel>("PermissionCard", veil->transform(), {420, 250});
    card->drawBackground = true;
    card->rounding = 16;
    card->blocksPointer = true;
    card->color = {0.98f, 0.95f, 0.9f, 1};
    auto* text = UI::Create<Label>("Question", card->transform(), {380, 120}, {0, 40});
    text->style.wrap = true;
    text->style.size = 22;
    text->style.color = {0.2f, 0.15f, 0.1f, 1};
    auto* allow = UI::Create<Button>("Allow", card->transform(), {170, 60}, {95, -70});
    allow->text = "Allow";
    allow->onClick.Add(dialog, &PermissionDialog::Allow, "PermissionDialog.Allow");
    auto* deny = UI::Create<Button>("NotNow", card->transform(), {170, 60}, {-95, -70});
    deny->text = "Not now";
    deny->onClick.Add(dialog, &PermissionDialog::Deny, "PermissionDialog.Deny");
    dialog->veil = veil;
    dialog->card = card;
    dialog->question = text;
    veil->Hide();
    DontDestroyOnLoad(root->gameObject());
    return dialog;
}

}  // namespace game
