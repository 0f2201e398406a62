#pragma once
// What a GPU backend keeps for a mesh or texture. The asset owns it, so GPU memory goes with the
// asset; a backend bumps `version` checks to re-upload after the asset changed.
#include <cstdint>
#include <memory>

namespace engine {

class GpuResource {
public:
    virtual ~GpuResource() = default;
    uint64_t uploadedVersion = 0;
};

// Holder on the asset side: survives copying of the asset as empty (a copy uploads itself).
struct GpuSlot {
    std::unique_ptr<GpuResource> resource;
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) {
        resource.reset();
        return *this;
    }
};

}  // namespace engine
