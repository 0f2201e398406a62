/*
 * Runs a marker's cooldown from a click until it can be used again. The click time is stored in
 * GameDataManager under the place id, and initMarker restores the state from it. The one-second
 * countdown runs only while some part of the marker is on screen: relays report their parts to
 * partVisibilityChanged, which starts or stops it. On return the remaining time is computed from
 * the stored click, so time spent off screen counts too.
 */
#include "game/map/marker_timer.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "game/core/game_data_manager.h"
#include "game/map/touch_range.h"

#include <algorithm>

namespace game {

int MarkerTimer::now() { return GameDataManager::Now(); }

void MarkerTimer::Start() { currentTime = CDTime; }

void MarkerTimer::initMarker(const std::string& place_id) {
    placeid = place_id;
    auto* gdm = GameDataManager::Instance();
    if (!gdm) return;
    int t = gdm->getInactiveTime(place_id);
    if (now() - t >= CDTime) {
        isAcive = true;
        // Only the flag and the record change here; the material stays as it is, unlike in
        // activeMarker.
        gdm->RemoveTimer(place_id);
    } else {
        // The countdown resumes once the point is on screen.
        inactiveMarker();
    }
}

void MarkerTimer::clickMarkMakeInactive(const std::string& place_id) {
    inactiveMarker();
    currentTime = CDTime;
    startCountdown();
    // This stored time, not currentTime, is what initMarker and OnBecameVisible measure from.
    if (auto* gdm = GameDataManager::Instance()) gdm->insertTimer(place_id, now());
}

void MarkerTimer::inactiveMarker() {
    setMaterial(inactiveTexture);
    isAcive = false;
}

void MarkerTimer::activeMarker() {
    setMaterial(activeTexture);
    isAcive = true;
}

void MarkerTimer::OnBecameVisible() {
    if (touchRange) {
        if (touchRange->animator) touchRange->animator->setEnabled(true);
        if (touchRange->markerType == MarkerType::POKEMON && touchRange->markerParticel)
            touchRange->markerParticel->SetActive(true);
    }
    if (isAcive) return;
    auto* gdm = GameDataManager::Instance();
    if (!gdm) return;
    int elapsed = now() - gdm->getInactiveTime(placeid);
    if (elapsed < CDTime) {
        // With a CDTime of 300 and a click 120 seconds ago, 180 remain.
        currentTime = CDTime - elapsed;
        startCountdown();
    } else {
        // The record stays until the next creation check.
        activeMarker();
    }
}

void MarkerTimer::OnBecameInvisible() {
    CancelInvoke(&MarkerTimer::timerCountDowns);
    if (touchRange) {
        if (touchRange->animator) touchRange->animator->setEnabled(false);
        if (touchRange->markerType == MarkerType::POKEMON && touchRange->markerParticel)
            touchRange->markerParticel->SetActive(false);
    }
}

void MarkerTimer::timerCountDowns() {
    // Zero is tested before counting down, so from 3 the ticks leave 2, 1 and 0, and the fourth
    // activates the marker.
    if (currentTime <= 0) {
        activeMarker();
        if (auto* gdm = GameDataManager::Instance()) gdm->RemoveTimer(placeid);
        CancelInvoke(&MarkerTimer::timerCountDowns);
    } else {
        --currentTime;
    }
}

bool MarkerTimer::countingDown() const { return IsInvoking(&MarkerTimer::timerCountDowns); }

void MarkerTimer::partVisibilityChanged(bool visible) {
    int before = visibleParts_;
    visibleParts_ = std::max(0, visibleParts_ + (visible ? 1 : -1));
    // Only the first part to appear and the last to vanish matter: with two parts, the counts 0,
    // 1, 2, 1, 0 trigger one call each way.
    if (before == 0 && visibleParts_ > 0) OnBecameVisible();
    else if (before > 0 && visibleParts_ == 0) OnBecameInvisible();
}

// One countdown at a time: a second start would tick twice a second.
void MarkerTimer::startCountdown() {
    CancelInvoke(&MarkerTimer::timerCountDowns);
    InvokeRepeating(&MarkerTimer::timerCountDowns, 1, 1);
}

void MarkerTimer::setMaterial(const std::shared_ptr<engine::Material>& material) {
    // Without a material the renderers keep the one they have.
    if (!material) return;
    for (auto& r : markerRenderer)
        if (r) r->setMaterial(material);
}

void MarkerTimer::VisitFields(engine::FieldVisitor& v) const {
    v.Field("isAcive", isAcive);
    v.Field("currentTime", currentTime);
    v.Field("CDTime", CDTime);
    v.Field("placeid", placeid);
    v.Keep(activeTexture);
    v.Keep(inactiveTexture);
}

void MarkerVisibilityRelay::OnBecameVisible() {
    // With no timer set, visible_ stays false, so no later hide is reported for a show that was
    // never counted.
    if (visible_ || !timer) return;
    visible_ = true;
    timer->partVisibilityChanged(true);
}

void MarkerVisibilityRelay::OnBecameInvisible() {
    if (!visible_) return;
    visible_ = false;
    if (timer) timer->partVisibilityChanged(false);
}

// A part switched off while on screen must leave the count, or the marker would go on counting as
// visible. If it was already reported hidden, this does nothing.
void MarkerVisibilityRelay::OnDisable() { OnBecameInvisible(); }

}  // namespace game
