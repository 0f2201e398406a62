#pragma once
// Starts the analytics session once per run of the game, on the first creation of this
// component; later scenes that hold one start no second session. Gameplay moments log their
// events through LogEvent.
#include "engine/core/game_object.h"

#include <map>
#include <string>

namespace game {

class AnalyticsManager : public engine::Component {
public:
    // The analytics service's application keys of the two platforms (set by the scene).
    std::string _iosApiKey;
    std::string _androidApiKey;

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) const override;

    // For example LogEvent("event", {{"Click Event", "Click Markers"}}).
    static void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters);

    void Assert(bool condition, const std::string& message, const engine::Object* context) const;
    void AssertNotNull(const engine::Object*, const std::string&, const engine::Object*) const {}
};

}  // namespace game
