/*
 * Mirrors the advert presenter in a fixed set of widgets. Ensure builds them once, hidden, and
 * hands out the same overlay on later calls; after that Sync copies the presenter's banners and
 * top full-screen advert into them on each LateUpdate. No advert state is kept here, so a click
 * goes to the presenter first and is followed by another Sync that shows the result.
 */
#include "kits/ads/ad_overlay.h"

#include "engine/core/fields.h"
#include "engine/core/services.h"
#include "engine/ui/ui.h"
#include "kits/ads/ad_service.h"

#include <fmt/format.h>

#include <cmath>

namespace kits::ads {
using namespace engine;

namespace {
// The overlay on screen; it lives in the persistent scene for the run.
struct Current {
    Ref<AdOverlay> overlay;
};
Ref<AdOverlay>& current() { return Services::Get<Current>().overlay; }

Label* label(Transform* parent, const std::string& name, Vector2 size, Vector2 at, float fontSize) {
    auto* l = UI::Create<Label>(name, parent, size, at);
    l->style.size = fontSize;
    return l;
}

Color accentOf(const HouseAd& ad, float alpha = 1) { return {ad.accent[0], ad.accent[1], ad.accent[2], alpha}; }

// The newest banner on screen at an edge.
const BannerStrip* shownAt(AdPosition position) {
    const BannerStrip* found = nullptr;
    // The loop runs on after a match, and AddBanner appends, so the last match is the newest. With
    // two visible banners at the bottom the second wins; once it is hidden, the first shows again.
    // The result is borrowed from the presenter's list and is not to be kept.
    for (auto& b : AdService::Get().presenter().banners())
        if (b->position == position && b->visible()) found = b.get();
    return found;
}
}  // namespace

// Null until Ensure has made the overlay.
AdOverlay* AdOverlay::Current() { return current().get(); }

// The widgets must exist before Sync fills them. Syncing here at once shows the content that
// caused the call without waiting for LateUpdate.
AdOverlay* AdOverlay::Ensure() {
    if (AdOverlay* o = current().get()) return o;
    UIRoot* root = UI::CreateRoot("AdOverlay");
    root->sortingOrder = kSortingOrder;
    auto* overlay = root->gameObject()->AddComponent<AdOverlay>();
    overlay->build();
    DontDestroyOnLoad(root->gameObject());
    current() = overlay;
    overlay->Sync();
    return overlay;
}

void AdOverlay::build() {
    Transform* root = transform();
    auto strip = [&](const char* name, bool top) {
        Strip s;
        s.panel = UI::Create<Panel>(name, root, {0, 0});
        s.panel->drawBackground = true;
        s.panel->blocksPointer = true;
        s.text = label(s.panel->transform(), "Text", {0, 0}, {0, 0}, 20);
        s.text->rectTransform()->SetStretch();
        // Anchors from x = 0 to 1 stretch the strip across the window, and equal y values pin it
        // to one edge. Its height comes later, from syncStrip.
        s.panel->rectTransform()->anchorMin = {0, top ? 1.0f : 0.0f};
        s.panel->rectTransform()->anchorMax = {1, top ? 1.0f : 0.0f};
        s.panel->Hide();
        return s;
    };
    top_ = strip("BannerTop", true);
    bottom_ = strip("BannerDown", false);

    screen_ = UI::Create<Panel>("Screen", root, {0, 0});
    screen_->rectTransform()->SetStretch();
    // The advert dims and holds the whole window, also the map beside the column on a wide one.
    screen_->rectTransform()->fillsWindow = true;
    screen_->drawBackground = true;
    screen_->blocksPointer = true;
    screen_->color = {0.05f, 0.05f, 0.08f, 0.92f};
    Transform* screen = screen_->transform();

    card_ = UI::Create<Panel>("Card", screen, {400, 520});
    card_->drawBackground = true;
    card_->rounding = 18;
    card_->borderColor = Color::white();
    card_->borderWidth = 2;
    Transform* card = card_->transform();
    tag_ = label(card, "Tag", {360, 30}, {0, 225}, 18);
    tag_->style.align = TextAlign::MiddleLeft;
    title_ = label(card, "Title", {360, 90}, {0, 150}, 34);
    title_->style.font = FontStyle::Bold;
    title_->style.wrap = true;
    title_->style.outline = true;
    body_ = label(card, "Body", {340, 180}, {0, 10}, 24);
    body_->style.wrap = true;
    action_ = label(card, "Action", {300, 56}, {0, -150}, 26);
    action_->style.font = FontStyle::Bold;
    progress_ = UI::Create<ProgressBar>("Progress", card, {360, 14}, {0, -225});
    // A child of the screen, not of the card: at -320 it stands below the card's lower edge at
    // -260.
    countdown_ = label(screen, "Countdown", {300, 40}, {0, -320}, 22);

    close_ = UI::Create<Button>("Close", screen, {110, 56});
    close_->rectTransform()->SetAnchor({1, 1});
    close_->rectTransform()->setAnchoredPosition({-70, -50});
    close_->text = "Close";
    close_->onClick.Add(this, &AdOverlay::CloseClicked, "AdOverlay.CloseClicked");
    skip_ = UI::Create<Button>("Skip", screen, {110, 56});
    skip_->rectTransform()->SetAnchor({1, 0});
    skip_->rectTransform()->setAnchoredPosition({-70, 50});
    skip_->text = "Skip";
    skip_->onClick.Add(this, &AdOverlay::SkipClicked, "AdOverlay.SkipClicked");
    screen_->Hide();
}

void AdOverlay::LateUpdate() { Sync(); }

void AdOverlay::syncStrip(Strip& strip, bool top) {
    const BannerStrip* banner = shownAt(top ? AdPosition::Top : AdPosition::Bottom);
    if (!banner || !strip.panel) {
        if (strip.panel) strip.panel->Hide();
        return;
    }
    // The banner's height is in pixels, the layout in UI units. At 2 pixels per unit, 100 pixels
    // give 50 units; the centre then moves 25 inward, so the outer side lies on the window's edge,
    // and the text size is 50 * 0.4 = 20. From 55 units on, the text stays at 22.
    const float height = banner->heightPixels / UIScreen::pixelsPerUnit();
    strip.panel->rectTransform()->sizeDelta = {0, height};
    strip.panel->rectTransform()->setAnchoredPosition({0, top ? -height / 2 : height / 2});
    strip.panel->color = accentOf(banner->creative);
    strip.text->text = "Ad  " + banner->creative.title + "  ·  " + banner->creative.callToAction;
    strip.text->style.size = std::min(22.0f, height * 0.4f);
    strip.panel->Show();
}

void AdOverlay::Sync() {
    syncStrip(top_, true);
    syncStrip(bottom_, false);
    if (!screen_) return;
    auto& service = AdService::Get();
    auto& presenter = service.presenter();
    const ScreenAd* ad = presenter.top();
    if (!ad) {
        screen_->Hide();
        return;
    }
    // One reading of the clock for the whole pass, so that progress, countdown and buttons agree.
    const int64_t now = service.Now();
    const bool video = ad->kind == ScreenAd::Kind::Video;
    screen_->Show();
    card_->color = accentOf(ad->creative);
    tag_->text = video ? (ad->rewarded ? "Ad  ·  rewarded video" : "Ad  ·  video") : "Ad";
    title_->text = ad->creative.title;
    body_->text = ad->creative.body;
    action_->text = ad->creative.callToAction;
    if (video) progress_->Show();
    else progress_->Hide();
    progress_->SetValue(presenter.videoProgress(now), false);
    const double left = video ? AdPresenter::kVideoSeconds - presenter.shownSeconds(now) : 0;
    // Rounded up: after 3.2 of the 5 seconds, 1.8 are left and the text says 2. The lower limit of
    // 0 covers a video already past its end that the presenter has not yet removed.
    countdown_->text = !video ? "" : fmt::format("{} in {} s", ad->rewarded ? "Reward" : "Ends", std::ceil(std::max(0.0, left)));
    if (presenter.closeAvailable(now)) close_->Show();
    else close_->Hide();
    if (presenter.skipAvailable(now)) skip_->Show();
    else skip_->Hide();
}

// The presenter may refuse a click that comes too early; Sync then just redraws the same state.
// Otherwise it shows the next advert of the stack, or hides the screen.
void AdOverlay::CloseClicked() {
    auto& service = AdService::Get();
    service.presenter().Close(service.Now());
    Sync();
}

void AdOverlay::SkipClicked() {
    auto& service = AdService::Get();
    service.presenter().Skip(service.Now());
    Sync();
}

void AdOverlay::VisitFields(FieldVisitor& v) const {
    const ScreenAd* ad = AdService::Get().presenter().top();
    v.Show("showing", ad ? ad->label : std::string("none"));
}

}  // namespace kits::ads
