/*
 * Each LateUpdate derives the close-up's interface afresh from the point the camera targets:
 * title, hint, card position, close button and reward notices. The flat layout comes first,
 * working down from the top bar, and the 3D close button is then fitted behind the face just
 * placed. Without a point, the card and face are hidden and the notices return to their place.
 */
#include "game/map/supply_close_up.h"

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_screen.h"
#include "game/core/game_data_manager.h"
#include "game/core/simple_supply_point.h"
#include "game/map/rotate_marker.h"
#include "game/map/touch_range.h"
#include "kits/mapkit/map_tiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace game {
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// "amenity=drinking_water" → "Drinking water".
std::string kindOfPlace(const std::string& category) {
    // Keeps what follows the first '=', so "amenity=drinking_water" gives "drinking_water"; text
    // without '=' is kept whole.
    std::string value = category.substr(category.find('=') == std::string::npos ? 0 : category.find('=') + 1);
    std::replace(value.begin(), value.end(), '_', ' ');
    // "yes" names no kind of place, so the empty result sends SupplyPointTitle to its fallback.
    if (value.empty() || value == "yes") return {};
    value[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    return value;
}

// A long name is set smaller so it stays on one line of the card.
float titleSize(const std::string& text) {
    // Up to 24 bytes keep size 28; 32 bytes give 28 * 24 / 32 = 21, and from 40 bytes on the floor
    // of 17 holds.
    constexpr float kSize = 28, kFits = 24;
    const float length = static_cast<float>(text.size());
    return length <= kFits ? kSize : std::max(17.0f, kSize * kFits / length);
}
}  // namespace

std::string SupplyPointTitle(const GameObject* point) {
    if (!point) return kSupplyPointFallbackTitle;
    // The place's feature sits on the point's parent, not on the point itself.
    engine::Transform* place = point->transform()->parent();
    if (auto* feature = place ? place->gameObject()->GetComponent<mapkit::SupplyPointFeature>() : nullptr) {
        if (!feature->displayName.empty()) return feature->displayName;
        if (std::string kind = kindOfPlace(feature->category); !kind.empty()) return kind;
    }
    return kSupplyPointFallbackTitle;
}

GameObject* SupplyCloseUp::shownPoint() const {
    // The camera looks at a child of the point, so the point is the target's parent. A disabled
    // view counts as closed even if its target is still set.
    if (!view || !view->isActiveAndEnabled() || !view->target) return nullptr;
    engine::Transform* root = view->target->parent();
    return root ? root->gameObject() : nullptr;
}

void SupplyCloseUp::LateUpdate() {
    GameObject* point = shownPoint();
    if (card) card->SetActive(point != nullptr);
    auto* range = point ? point->GetComponent<TouchRange>() : nullptr;
    GameObject* close = range ? range->closeButton.get() : nullptr;
    const bool closeShown = close && close->activeInHierarchy();
    if (closeFace) closeFace->SetActive(closeShown);
    if (!point) return placeNotices(std::nullopt);
    if (title) {
        title->text = SupplyPointTitle(point);
        title->style.size = titleSize(title->text);
    }
    const bool spinnable = range && range->rotateMarker && range->rotateMarker->canRotate;
    GameDataManager* data = GameDataManager::Instance();
    // Collected items may leave empty refs in the list, so live refs are counted instead of
    // testing whether the list is empty.
    const bool itemsLeft = data && std::any_of(data->supplyList.begin(), data->supplyList.end(),
                                               [](const engine::Ref<GameObject>& item) { return static_cast<bool>(item); });
    // Spinning comes first: items left over from earlier do not hide the spin hint while the
    // marker can still turn.
    if (hint) hint->text = spinnable ? kSupplySpinHint : itemsLeft ? kSupplyCollectHint : kSupplyDoneHint;
    // Must precede standCloseButton, which reads the face's position set here.
    layOut();
    if (closeShown) standCloseButton(close);
}

void SupplyCloseUp::layOut() {
    if (!under_ && !underPath.empty())
        if (GameObject* o = GameObject::Find(underPath)) under_ = o->GetComponent<engine::Widget>();
    if (!card) return;
    // UI coordinates have their origin at the screen's centre with y upwards, so half the height
    // is the top edge. It stands in while the top bar is missing or hidden.
    const float columnTop = engine::UIScreen::size().y / 2;
    float top = columnTop - gap;
    if (under_ && under_->isActiveAndEnabled() && under_->visible()) top = under_->worldRect().y - gap;
    auto* cardRect = card->GetComponent<engine::RectTransform>();
    const Vector2 cardSize = cardRect ? cardRect->sizeDelta : Vector2{440, 96};
    card->transform()->localPosition = {0, top - cardSize.y / 2, 0};
    if (!closeFace) return;
    auto* faceRect = closeFace->GetComponent<engine::RectTransform>();
    const Vector2 faceSize = faceRect ? faceRect->sizeDelta : Vector2{140, 56};
    // At the column's right edge, clear of the reward notices stacked in the middle.
    const float right = engine::UIScreen::size().x / 2 - gap;
    // Positions are centres, hence the half sizes. With a card 96 high, a gap of 12 and a face 56
    // high, the face's centre is 136 below `top` and its lower edge 164 below.
    closeFace->transform()->localPosition = {right - faceSize.x / 2, top - cardSize.y - gap - faceSize.y / 2, 0};
    placeNotices(top - cardSize.y - gap - faceSize.y);
}

void SupplyCloseUp::placeNotices(std::optional<float> belowY) {
    // Looked up only while a point shows: with none the stack can only go back, and a search
    // by path every frame of the map would walk the whole scene for nothing.
    if (!notices_ && belowY && !noticesPath.empty())
        if (GameObject* o = GameObject::Find(noticesPath)) notices_ = o->transform();
    if (!notices_) return;
    float shift = 0;
    if (belowY) {
        // Stays at minus infinity when there are no notices, which the isfinite test turns into no
        // shift.
        float highest = -std::numeric_limits<float>::infinity();
        for (auto& child : notices_->gameObject()->children())
            if (auto* rect = child->GetComponent<engine::RectTransform>())
                highest = std::max(highest, child->transform()->localPosition.y + rect->sizeDelta.y / 2);
        // Only ever moves down. With belowY 100, gap 12 and a highest edge at 150 the shift is
        // -62; an edge at 50 would give +38, cut to 0. Edges are measured inside the container, so
        // last frame's shift does not add up.
        if (std::isfinite(highest)) shift = std::min(0.0f, *belowY - gap - highest);
    }
    notices_->localPosition.y = shift;
}

void SupplyCloseUp::standCloseButton(GameObject* close) {
    auto* cam = GetComponent<engine::Camera>();
    auto* faceRect = closeFace ? closeFace->GetComponent<engine::RectTransform>() : nullptr;
    if (!cam || !faceRect || cam->pixelHeight() <= 0) return;
    const Vector3 centre = closeFace->transform()->position();
    const Vector2 at = engine::UIScreen::UIToInput({centre.x, centre.y});
    engine::Transform* t = close->transform();
    // Back through the camera at the face's pixel, so a ray through the face meets the button at
    // `closeDepth`.
    t->setPosition(cam->ScreenToWorldPoint({at.x, at.y, closeDepth}));
    t->setRotation(cam->transform()->rotation());
    // As large in the world as its face is on the screen.
    const float worldPerPixel = 2 * closeDepth * std::tan(cam->fieldOfView * engine::Mathf::Deg2Rad / 2) /
                                static_cast<float>(cam->pixelHeight());
    const float pixels = engine::UIScreen::pixelsPerUnit() * worldPerPixel;
    const Vector3 parentScale = t->parent() ? glm::abs(t->parent()->lossyScale()) : Vector3{1};
    const Vector3 size{faceRect->sizeDelta.x * pixels, faceRect->sizeDelta.y * pixels, 0.1f};
    // Local scale is multiplied by the parents' scale, so that is divided out. The absolute value
    // keeps a mirrored parent from flipping the size, and the lower bound avoids dividing by zero.
    t->localScale = size / glm::max(parentScale, Vector3{1e-4f});
}

}  // namespace game
