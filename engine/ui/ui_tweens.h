#pragma once
// Alpha tweens of widgets, on the tweening library: the widget's own alpha moves, so its
// children fade with it. The tween is bound to the widget (it stops when the widget dies, and
// Tween::KillTweensOf(widget) kills it); finish the set-up on the handle (ease, delay, callback).
#include "engine/tween/tween.h"
#include "engine/ui/widget.h"

namespace engine {

TweenHandle FadeAlpha(Widget* widget, float to, float duration);
// The first widget on `object`; a no-op handle (with a log line) when it has none.
TweenHandle FadeAlpha(GameObject* object, float to, float duration);

}  // namespace engine
