/*
 * Counts frames and unscaled time in Update, turns them into a rate once updateInterval has
 * passed, and draws the latest rate in OnGUI, so the label reads 0.0 until the first interval
 * ends.
 */
#include "engine/ui/show_fps.h"

#include "engine/core/fields.h"
#include "engine/time/time.h"
#include "engine/ui/gui.h"

#include <fmt/format.h>

namespace engine {

std::string ShowFPS::text() const { return fmt::format("{:.1f} FPS", fps_); }

Color ShowFPS::tint() const {
    if (fps_ < 10) return Color::red();
    if (fps_ < 30) return Color::yellow();
    return Color::green();
}

void ShowFPS::Update() {
    elapsed_ += Time::unscaledDeltaTime();
    ++frames_;
    if (elapsed_ >= updateInterval) {
        // Divides by the time really elapsed, not by updateInterval: 31 frames in 0.52 s give
        // 59.6.
        fps_ = static_cast<float>(frames_) / elapsed_;
        elapsed_ = 0;
        frames_ = 0;
    }
}

void ShowFPS::OnGUI() {
    GUIStyle s;
    s.fontSize = fontSize;
    s.textColor = tint();
    s.font = FontStyle::Bold;
    GUI::Label(area, text(), s);
}

void ShowFPS::VisitFields(FieldVisitor& v) const { v.Show("fps", fps_); }

}  // namespace engine
