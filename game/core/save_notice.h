#pragma once
// Tells the player, once per problem, that progress cannot be saved: a card under the top bar
// for a few seconds, and the same words in the log. Lives in the persistent scene. It waits
// while a modal card is up (its seconds count only while it is seen) and lets taps through, so
// it hides neither the counters nor a card's buttons.
#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"

#include <cstdint>
#include <string>

namespace game {

class SaveNotice : public engine::Component {
public:
    static constexpr float kShowSeconds = 8;

    engine::Ref<engine::Panel> card;
    engine::Ref<engine::Label> message;
    // The scene's bar along the top (the map's counters): the card hangs under it while it is
    // shown; without one, under the banner.
    engine::Ref<engine::Widget> keepBelow;

    static constexpr float kMargin = 12;  // UI units between the card and what it keeps clear of

    void Update() override;
    void Hide();
    // Times the notice was raised this run.
    int raised() const { return raised_; }
    // The one notice of the run, created on first need.
    static SaveNotice* Ensure();
    // The words for the save status as it stands (empty while progress is kept).
    static std::string TextForStatus();

private:
    void place();

    uint64_t shownProblems_ = 0;
    int raised_ = 0;
    float secondsLeft_ = 0;
};

}  // namespace game
