/*
 * Maps operation names to the component types that expose them and calls them on an object's
 * components. Exposing a member function fills the table through add; Send looks the name up and
 * tries its receivers on the target's components, counting the calls that found their type.
 */
#include "engine/anim/animation_events.h"

#include "engine/core/services.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <map>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct Receiver {
    std::type_index type;
    std::function<bool(Component*)> call;
};
struct Receivers {
    std::map<std::string, std::vector<Receiver>> byName;
};
std::map<std::string, std::vector<Receiver>>& receivers() { return Services::Get<Receivers>().byName; }
}  // namespace

void AnimationEvents::add(const std::string& name, std::type_index type, std::function<bool(Component*)> call) {
    auto& list = receivers()[name];
    for (Receiver& r : list)
        if (r.type == type) {
            // Exposing the same type under the same name again replaces the call instead of
            // doubling it.
            r.call = std::move(call);
            return;
        }
    list.push_back({type, std::move(call)});
}

int AnimationEvents::Send(GameObject* target, const std::string& name) {
    if (!target) return 0;
    auto it = receivers().find(name);
    int called = 0;
    if (it != receivers().end()) {
        // Both lists are copied because a called operation may expose names or add and destroy
        // components during the loop.
        const std::vector<Receiver> list = it->second;
        std::vector<Ref<Component>> components;
        for (auto& c : target->components()) components.emplace_back(c.get());
        for (auto& ref : components) {
            for (const Receiver& r : list) {
                Component* c = ref.get();
                if (!c || !c->awoken() || c->destroyPending()) break;
                if (r.call(c)) ++called;
            }
        }
    }
    if (called == 0) Log::Warningf("Animation event '{}' on '{}' has no receiver", name, target->name);
    return called;
}

}  // namespace engine
