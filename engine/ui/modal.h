#pragma once
// A modal panel: its object's active flag says that the panel wants to be seen, and the UI shows
// one modal at a time. The one shown stays until it closes (its object goes inactive); then the
// waiting modal with the lowest `order` comes, the one that asked first among equals. A waiting
// modal keeps its active flag but is neither drawn nor hit, so whoever opened it closes it as
// usual, also before it was ever seen.
#include "engine/core/component.h"

namespace engine {

class Modal : public Component {
public:
    int order = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Whether this modal is the one shown now.
    bool presented() const;
    void VisitFields(FieldVisitor& v) const override;

    // Decides which modal is shown (each layout pass does); the one shown, or null.
    static Modal* Arbitrate();
    static Modal* Presented();

private:
    long askedAt_ = 0;
};

}  // namespace engine
