/*
 * Keeps the application and screen state in file-local variables that the static methods read and
 * write directly. Nothing here takes a lock, and a setter's new value shows at the next read.
 */
#include "engine/host/application.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <optional>

namespace engine {
namespace {
bool focused = true;
std::string openedURL;
int screenW = 540, screenH = 960;
float screenDpi = 160;
// Empty means the whole screen: safeArea() then follows later SetSize calls, while a set rectangle
// stays as it is.
std::optional<Rect> safe;
SleepTimeout sleep = SleepTimeout::SystemSetting;
}  // namespace

void Application::Quit() { Engine::Get().RequestQuit(); }
bool Application::isFocused() { return focused; }
void Application::setFocused(bool f) { focused = f; }

const std::string& Application::version() {
    static const std::string v = PURRSUIT_VERSION;
    return v;
}

// Searching backwards from position 0 can match only at the start, so this is a case-sensitive
// prefix test. A refused address leaves lastOpenedURL() unchanged.
bool Application::OpenURL(const std::string& url) {
    // Only web pages: anything else could start a program on the player's machine.
    if (url.rfind("https://", 0) != 0) {
        Log::Warningf("OpenURL refused (not an https address): {}", url);
        return false;
    }
    openedURL = url;
    Log::Infof("Open URL: {}", url);
    return true;
}
const std::string& Application::lastOpenedURL() { return openedURL; }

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
// Zero, negative and NaN values fall back to 160, so dpi() is always positive.
void Screen::SetDpi(float d) { screenDpi = d > 0 ? d : 160; }
void Screen::SetSafeArea(const Rect& r) { safe = r; }
void Screen::ClearSafeArea() { safe.reset(); }

}  // namespace engine
