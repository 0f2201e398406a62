#pragma once
// Cool-down of a supply point: after a release the point shows its inactive material and counts
// down `CDTime` seconds while it is on screen; the start of the cool-down is kept as a timer
// record under the point's key, so it survives going off screen, scene reloads and restarts.
// On an animal it only shows the marker effect while the animal is visible.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class TouchRange;

class MarkerTimer : public engine::Component {
public:
    engine::Ref<TouchRange> touchRange;
    std::vector<engine::Ref<engine::MeshRenderer>> markerRenderer;
    std::shared_ptr<engine::Material> activeTexture, inactiveTexture;
    int CDTime = 30;  // seconds
    bool isAcive = true;
    int currentTime = 30;  // seconds left in the running countdown
    std::string placeid;

    // Epoch seconds now (whole seconds since 1970-01-01 00:00 UTC).
    static int now();

    void Start() override;
    void initMarker(const std::string& place_id);
    void clickMarkMakeInactive(const std::string& place_id);
    void inactiveMarker();
    void activeMarker();
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void timerCountDowns();
    // The model's parts report their own visibility here (see MarkerVisibilityRelay): the point
    // counts as visible while any of them is.
    void partVisibilityChanged(bool visible);
    bool countingDown() const;

    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void setMaterial(const std::shared_ptr<engine::Material>& material);
    void startCountdown();
    int visibleParts_ = 0;
};

// On each rendered part of a marker model: forwards the part's visibility to the marker's timer.
class MarkerVisibilityRelay : public engine::Component {
public:
    engine::Ref<MarkerTimer> timer;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnDisable() override;

private:
    bool visible_ = false;
};

}  // namespace game
