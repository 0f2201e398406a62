#pragma once
// The video-advert service as the game sees it: full-screen videos by placement name, served by
// our local advert service. Results reach the show's callback on the main thread, one frame
// after the video left the screen (or after a show that could not start: Failed).
#include <functional>
#include <string>
#include <vector>

namespace kits::ads {

enum class ShowResult { Failed, Skipped, Finished };
const char* ShowResultName(ShowResult result);

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

struct VideoPlacementConfig {
    std::string id;
    bool rewarded = false;
};

class VideoAds {
public:
    // The service's configuration: the game identifier and the placements it fills.
    static const std::string& gameId();
    static void SetGameId(std::string id);
    static const std::vector<VideoPlacementConfig>& placements();

    // Started (Initialize accepted) in this run.
    static bool isInitialized();
    // Starts the service; each placement then fills after a short wait, by the fill mode.
    static void Initialize(const std::string& gameId, bool testMode = false);
    static bool IsReady(const std::string& placementId);
    static void Show(const std::string& placementId);
    static void Show(const std::string& placementId, ShowOptions options);

    // Placements that are neither ready nor answered for ask again (after a fill-mode change).
    static void RequestMissingFills();
};

}  // namespace kits::ads
