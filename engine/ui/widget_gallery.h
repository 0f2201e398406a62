#pragma once
// "UIGallery": a scene with one of every widget, for looking at the toolkit (screenshots at
// several window sizes) and for the end-to-end tests of `tap-widget`, `type` and `dump ui`.
namespace engine {
void RegisterWidgetGallery();
}
