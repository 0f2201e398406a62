/*
 * Starts a float tween on a widget's alpha field; the object overload finds the widget and hands
 * over to the widget overload.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/log/log.h"

namespace engine {

TweenHandle FadeAlpha(Widget* widget, float to, float duration) {
    if (!widget) {
        Log::Warning("FadeAlpha: no widget");
        return {};
    }
    return Tween::Float(widget, widget->alpha, to, duration);
}

// A null object is logged as "(null)" and gets the same empty handle.
TweenHandle FadeAlpha(GameObject* object, float to, float duration) {
    Widget* w = object ? object->GetComponent<Widget>() : nullptr;
    if (!w) {
        Log::Warningf("FadeAlpha: {} has no widget", object ? object->path() : std::string("(null)"));
        return {};
    }
    return FadeAlpha(w, to, duration);
}

}  // namespace engine
