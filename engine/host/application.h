#pragma once
// Application-wide settings and the quit request.
#include "engine/math/types.h"

#include <string>

namespace engine {

enum class SleepTimeout { SystemSetting = -2, NeverSleep = -1 };

class Application {
public:
    // Runs OnApplicationQuit of every component, then OnDestroy of every live object, after
    // the current frame.
    static void Quit();
    static bool isMobilePlatform() { return false; }
    static bool isFocused();
    static const std::string& version();
    // Opens a web address in the system browser (https only).
    static bool OpenURL(const std::string& url);
    static const std::string& lastOpenedURL();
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
