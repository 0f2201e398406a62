#pragma once
// Application-wide settings and the quit request.
#include "engine/math/types.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class URLLauncher;

enum class SleepTimeout { SystemSetting = -2, NeverSleep = -1 };

class Application {
public:
    // Runs OnApplicationQuit of every component, then OnDestroy of every live object, after
    // the current frame.
    static void Quit();
    static bool isMobilePlatform() { return false; }
    static bool isFocused();
    static const std::string& version();
    // Opens a web address in the system browser, https only: another kind of address could
    // make the opener start a program. `noBrowser` runs when no browser answered: at once for
    // a refused address or an opener that cannot start, at the end of a later frame for an
    // opener that exits with a failure. False when nothing was started.
    static bool OpenURL(const std::string& url, std::function<void()> noBrowser = {});
    static const std::string& lastOpenedURL();
    // The opener of the last OpenURL has not exited yet.
    static bool openingURL();
    // The opener OpenURL starts (the desktop's unless a test hands in another).
    static void SetURLLauncher(std::unique_ptr<URLLauncher> launcher);
    static void setFocused(bool focused);
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static SleepTimeout sleepTimeout();
    static void setSleepTimeout(SleepTimeout t);

    // Set by the window (or the runner in headless mode).
    static void SetSize(int w, int h);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& r);
    static void ClearSafeArea();  // back to the whole screen
};

}  // namespace engine
