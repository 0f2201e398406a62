/*
 * Keeps one shared list of the modals that ask to be seen, plus the one now shown. Enabling a
 * modal adds it with a rising number, disabling or destroying removes it, and Arbitrate fills the
 * shown place when it is free.
 */
#include "engine/ui/modal.h"

#include "engine/core/fields.h"
#include "engine/core/services.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
struct ModalState {
    std::vector<Ref<Modal>> asking;
    Ref<Modal> shown;
    long nextAsk = 1;
};
ModalState& state() { return Services::Get<ModalState>(); }
void forget(Modal* m) {
    auto& s = state();
    std::erase_if(s.asking, [m](const Ref<Modal>& r) { return !r || r.get() == m; });
    if (s.shown.get() == m) s.shown = Ref<Modal>();
}
}  // namespace

void Modal::OnEnable() {
    // Dropping an earlier entry first keeps one entry per modal and puts a reopened one behind its
    // equals.
    forget(this);
    askedAt_ = state().nextAsk++;
    state().asking.emplace_back(this);
}

void Modal::OnDisable() { forget(this); }

void Modal::OnDestroy() { forget(this); }

Modal* Modal::Arbitrate() {
    auto& s = state();
    std::erase_if(s.asking, [](const Ref<Modal>& r) { return !r || !r->gameObject()->activeInHierarchy(); });
    if (s.shown && s.shown->gameObject()->activeInHierarchy()) return s.shown.get();
    Modal* next = nullptr;
    // Orders 2, 1, 1 asked as numbers 1, 2, 3 give the second: lowest order, then earliest number.
    for (auto& r : s.asking)
        if (!next || r->order < next->order || (r->order == next->order && r->askedAt_ < next->askedAt_)) next = r.get();
    s.shown = next ? Ref<Modal>(next) : Ref<Modal>();
    return next;
}

Modal* Modal::Presented() {
    auto& s = state();
    return s.shown && s.shown->gameObject()->activeInHierarchy() ? s.shown.get() : nullptr;
}

bool Modal::presented() const { return Presented() == this; }

void Modal::VisitFields(FieldVisitor& v) const {
    v.Field("order", order);
    v.Show("presented", presented());
}

}  // namespace engine
