#pragma once
// Tells the player, once per problem, that progress cannot be saved: a card at the top of the
// screen for a few seconds, and the same words in the log. Lives in the persistent scene.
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

    void Update() override;
    void Hide();
    // Times the notice was raised this run.
    int raised() const { return raised_; }
    // The one notice of the run, created on first need.
    static SaveNotice* Ensure();
    // The words for the save status as it stands (empty while progress is kept).
    static std::string TextForStatus();

private:
    uint64_t shownProblems_ = 0;
    int raised_ = 0;
};

}  // namespace game
