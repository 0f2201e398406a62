/*
 * Opens the analytics session on the first Awake of the run, passes events on to the service, and
 * logs failed checks with the scene path of the object they concern.
 */
#include "game/ads/analytics_manager.h"

#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "game/core/common_data.h"
#include "kits/analytics/analytics.h"

namespace game {
using kits::analytics::Analytics;

void AnalyticsManager::Awake() {
    // The mark is in CommonData rather than in the component, so a second manager in a later scene
    // finds it cleared and returns.
    if (!CommonData::FirstLoad) return;
    CommonData::FirstLoad = false;
    Analytics& analytics = Analytics::Instance();
    analytics.SetLogLevel(kits::analytics::AnalyticsLogLevel::All);
    analytics.StartSession(_iosApiKey, _androidApiKey);
}

void AnalyticsManager::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    Analytics::Instance().LogEvent(name, parameters);
}

void AnalyticsManager::Assert(bool condition, const std::string& message, const engine::Object* context) const {
    if (condition) return;
    const auto* object = dynamic_cast<const engine::GameObject*>(context);
    const auto* component = dynamic_cast<const engine::Component*>(context);
    // A context that is neither a game object nor a component, null included, is reported as
    // "(none)".
    std::string where = object ? object->path() : (component ? component->gameObject()->path() : std::string("(none)"));
    engine::Log::Error(message + " (context: " + where + ")");
}

void AnalyticsManager::VisitFields(engine::FieldVisitor& v) const {
    v.Field("_iosApiKey", _iosApiKey);
    v.Field("_androidApiKey", _androidApiKey);
}

}  // namespace game
