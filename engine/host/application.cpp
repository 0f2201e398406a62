/*
 * Holds the application and screen settings in process-wide variables and opens web addresses
 * through a replaceable launcher. OpenURL starts the opener and stores the caller's callback; a
 * stage at the end of each frame then polls the opener and runs the callback if it failed. That
 * stage is added on the first successful start, and again after the registered service callback
 * has cleared `watching`.
 */
#include "engine/host/application.h"

#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "engine/host/url_launcher.h"
#include "engine/log/log.h"

#include <optional>

namespace engine {
namespace {
bool focused = true;
std::string openedURL;
int screenW = 540, screenH = 960;
float screenDpi = 160;
// Empty means the whole screen, so the answer then follows later size changes.
std::optional<Rect> safe;
SleepTimeout sleep = SleepTimeout::SystemSetting;

// The opener in use: the desktop's, until a test hands in its own.
struct Launcher {
    std::unique_ptr<URLLauncher> l = std::make_unique<DesktopURLLauncher>();
};
std::unique_ptr<URLLauncher>& launcher() { return Services::Get<Launcher>().l; }
std::function<void()> noBrowserReport;
bool watching = false;  // the opener is polled at the end of this engine's frames

void watchOpener() {
    // Poll comes first in the test, so an opener that has exited is noticed even when no callback
    // is waiting.
    if (std::optional<bool> opened = launcher()->Poll(); opened && !*opened && noBrowserReport) {
        // Moved out and cleared before the call: the callback may itself call OpenURL and store a
        // new one, which clearing afterwards would drop.
        auto report = std::move(noBrowserReport);
        noBrowserReport = {};
        report();
    }
}
}  // namespace

void Application::Quit() { Engine::Get().RequestQuit(); }
bool Application::isFocused() { return focused; }
void Application::setFocused(bool f) { focused = f; }

const std::string& Application::version() {
    static const std::string v = PURRSUIT_VERSION;
    return v;
}

bool Application::OpenURL(const std::string& url, std::function<void()> noBrowser) {
    // A new request drops the callback of the one before, even if the new address is refused.
    noBrowserReport = {};
    if (url.rfind("https://", 0) != 0) {
        Log::Warningf("OpenURL refused (not an https address): {}", url);
        if (noBrowser) noBrowser();
        return false;
    }
    Log::Infof("Open URL: {}", url);
    if (!launcher()->Start(url)) {
        if (noBrowser) noBrowser();
        return false;
    }
    openedURL = url;
    // Stored only after a successful start; the failing paths above have already run it, so it
    // runs at most once per request.
    noBrowserReport = std::move(noBrowser);
    if (!watching) {
        Engine::Get().AddStage(Stage::EndOfFrame, watchOpener);
        Services::Add({"url opener", {}, [] {
                           watching = false;
                           noBrowserReport = {};
                       }});
        watching = true;
    }
    return true;
}
const std::string& Application::lastOpenedURL() { return openedURL; }
bool Application::openingURL() { return launcher()->running(); }
void Application::SetURLLauncher(std::unique_ptr<URLLauncher> l) {
    // Null brings back the desktop's opener. The waiting callback belonged to the replaced
    // launcher and is dropped with it.
    launcher() = l ? std::move(l) : std::make_unique<DesktopURLLauncher>();
    noBrowserReport = {};
}

int Screen::width() { return screenW; }
int Screen::height() { return screenH; }
float Screen::dpi() { return screenDpi; }
Rect Screen::safeArea() {
    return safe ? *safe : Rect{0, 0, static_cast<float>(screenW), static_cast<float>(screenH)};
}
SleepTimeout Screen::sleepTimeout() { return sleep; }
void Screen::setSleepTimeout(SleepTimeout t) { sleep = t; }
void Screen::SetSize(int w, int h) {
    screenW = w;
    screenH = h;
}
// Zero or a negative value falls back to 160, so dpi() stays above zero for callers that divide by
// it.
void Screen::SetDpi(float d) { screenDpi = d > 0 ? d : 160; }
void Screen::SetSafeArea(const Rect& r) { safe = r; }
void Screen::ClearSafeArea() { safe.reset(); }

}  // namespace engine
