/*
 * Compares the storage's problem count with the last one handled on every update and, when it has
 * changed, puts the save status into words and starts a countdown. While the countdown lasts,
 * Update places and shows the card, pausing both for a modal card. Ensure builds the card and
 * hands it to the component.
 */
#include "game/core/save_notice.h"

#include "engine/log/log.h"
#include "engine/storage/save_status.h"
#include "engine/time/time.h"
#include "engine/ui/modal.h"
#include "engine/ui/ui.h"
#include "game/core/prefs_key.h"
#include "game/core/ui_style.h"

namespace game {
using namespace engine;

namespace {
// The save status's reason, in a player's words.
std::string plainReason(const std::string& why) {
    if (why.find("is full") != std::string::npos || why.find("disk is full") != std::string::npos ||
        why.find("database or disk is full") != std::string::npos)
        return "the disk is full";
    if (why.find("denies access") != std::string::npos) return "the system denies access to the saved game";
    // Must come before the general read-only test below, which would also match this reason and
    // blame the folder instead of the file.
    if (why.find("the saved game file") != std::string::npos && why.find("is read-only") != std::string::npos)
        return "the saved game file is read-only";
    if (why.find("cannot be read") != std::string::npos) return "the saved game cannot be read";
    if (why.find("read-only") != std::string::npos || why.find("readonly") != std::string::npos)
        return "the game's data folder cannot be written";
    if (why.find("no data folder") != std::string::npos) return "there is no data folder to save into";
    return "the disk refused to write";
}
}  // namespace

std::string SaveNotice::TextForStatus() {
    switch (SaveStatus::health()) {
        case SaveHealth::Kept: return {};
        case SaveHealth::Failing:
            return "Your progress cannot be saved: " + plainReason(SaveStatus::reason()) +
                   ". You can play on; it is saved as soon as the disk allows.";
        case SaveHealth::NotKept:
            return "Your progress will not be kept this time: " + plainReason(SaveStatus::reason()) + ".";
    }
    return {};
}

void SaveNotice::Update() {
    uint64_t problems = SaveStatus::problems();
    // A count falling from 3 to 0 is taken in silently; one falling from 3 to 1 still raises a
    // notice, as 1 differs from 0.
    if (problems < shownProblems_) shownProblems_ = 0;  // a new run of the storage
    if (problems != shownProblems_) {
        // Noted before the text is built, so a problem that is already over is not looked at again
        // on the next update. A new problem while the card is up replaces the words and restarts
        // the eight seconds.
        shownProblems_ = problems;
        std::string text = TextForStatus();
        if (!text.empty()) {  // empty: over before it was shown
            ++raised_;
            Log::Warning("Notice: " + text);
            if (message) message->text = text;
            secondsLeft_ = kShowSeconds;
        }
    }
    // Tested only here, so without a card a notice is still counted and logged.
    if (!card) return;
    if (secondsLeft_ <= 0) {
        if (card->gameObject()->activeSelf()) Hide();
        return;
    }
    // A modal card has the screen: the notice waits for it rather than cover its buttons.
    const bool seen = Modal::Presented() == nullptr;
    if (seen) {
        place();
        // Unscaled time keeps the countdown independent of the game's time scale.
        secondsLeft_ -= Time::unscaledDeltaTime();
    }
    // Show and Hide are called only when the card's state has to change, not on every update.
    if (seen != card->gameObject()->activeSelf()) {
        if (seen) card->Show();
        else card->Hide();
    }
}

void SaveNotice::place() {
    RectTransform* rect = card->rectTransform();
    const float half = rect->sizeDelta.y / 2;
    if (keepBelow && keepBelow->gameObject()->activeInHierarchy()) {
        rect->SetAnchor({0.5f, 0.5f});
        // The offset runs to the card's middle: with the bar's lower edge at 300 and a card 110
        // high, 300 - 12 - 55 = 233.
        rect->setAnchoredPosition({0, keepBelow->worldRect().y - kMargin - half});
    } else {
        rect->SetAnchor({0.5f, 1});
        rect->setAnchoredPosition({0, -PrefsKey::BannerHeight - kMargin - half});
    }
}

void SaveNotice::Hide() {
    // Without this the next Update would find seconds left and show the card again.
    secondsLeft_ = 0;
    if (card) card->Hide();
}

SaveNotice* SaveNotice::Ensure() {
    if (auto* existing = FindObjectOfType<SaveNotice>()) return existing;
    UIRoot* root = UI::CreateRoot("SaveNoticeRoot");
    root->sortingOrder = 90;
    // The component sits on the root, so hiding the card leaves its object active.
    auto* notice = root->gameObject()->AddComponent<SaveNotice>();
    Panel* card = ui_style::card(root->transform(), "SaveNoticeCard", {440, 110}, {0, 0}, ui_style::kAlarm);
    card->blocksPointer = false;  // a tap meant for what lies under it still reaches it
    Label* text = ui_style::label(card->transform(), "SaveNoticeText", "", {410, 96}, {0, 0}, 19, ui_style::kCream);
    text->style.wrap = true;
    notice->card = card;
    notice->message = text;
    card->Hide();
    DontDestroyOnLoad(root->gameObject());
    return notice;
}

}  // namespace game
