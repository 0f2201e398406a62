#pragma once
namespace engine {
// In sanitizer builds: keeps every shared library loaded now (the GL driver and what it pulled
// in) mapped until exit, so the leak checker can still name the driver's own leaks for the
// suppression file after SDL or EGL unload it. Does nothing in other builds.
void PinLoadedLibraries();
}
