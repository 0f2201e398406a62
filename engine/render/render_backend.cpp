/*
 * Holds the single current backend and swaps it on request. The slot is refilled with a null
 * backend when none is given, so Current() can dereference it unchecked.
 */
#include "engine/render/render_backend.h"

#include "engine/core/services.h"
#include "engine/log/log.h"

namespace engine {
namespace {
// The backend in use: drawing nothing until the platform hands one over.
struct Backend {
    std::unique_ptr<RenderBackend> b = std::make_unique<NullRenderBackend>();
};
std::unique_ptr<RenderBackend>& slot() { return Services::Get<Backend>().b; }
}  // namespace

RenderBackend& RenderBackend::Current() { return *slot(); }

std::unique_ptr<RenderBackend> RenderBackend::Install(std::unique_ptr<RenderBackend> backend) {
    // Ownership of the old backend passes to the caller; discarding the result destroys it.
    auto old = std::move(slot());
    slot() = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
    return old;
}

void NullRenderBackend::ReadScreen(int, int, int width, int height, std::vector<uint8_t>& rgba) {
    if (!warned_) {
        Log::Warning("Screen read-back without a GL screen: the pixels read as black");
        warned_ = true;
    }
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Every fourth byte is alpha: a 2x1 read gives 8 bytes, with 3 and 7 set opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace engine
