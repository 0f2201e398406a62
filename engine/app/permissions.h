#pragma once
// Run-time permissions, answered for the platform. A desktop has no permission system, so:
// location counts as granted when a location source is configured or the player agreed in the
// game's first-run dialog; the camera when the player agreed and a camera device exists.
// The player's answers persist (stored preferences). Requests are fire-and-forget: they queue a
// question for the dialog and return at once. A script run answers every question itself.
#include <string>
#include <vector>

namespace engine {

class Permission {
public:
    static constexpr const char* FineLocation = "android.permission.ACCESS_FINE_LOCATION";
    static constexpr const char* Camera = "android.permission.CAMERA";

    static bool HasUserAuthorizedPermission(const std::string& name);
    static void RequestUserPermission(const std::string& name);

    // Questions waiting for the player (the dialog shows them in order).
    static std::vector<std::string> PendingRequests();
    // The player's answer from the dialog; kept for later runs.
    static void Answer(const std::string& name, bool agreed);

    // Platform facts and script mode.
    static void SetLocationSourceConfigured(bool configured);
    static void SetCameraAvailable(bool available);
    // Script runs: every question answered granted or denied, no dialog.
    static void UseFixedAnswers(bool granted);
    static void UsePlayerAnswers();
    static void Reset();
};

}  // namespace engine
