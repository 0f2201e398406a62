#include "engine/core/fields.h"

#include "engine/core/component.h"
#include "engine/log/log.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    const void* field;
    const std::type_info* type;
};

// Notes where each copied field of the original sits.
class Gather final : public FieldVisitor {
public:
    Gather() : FieldVisitor(Walk::Copy) {}
    std::vector<Slot> slots;

private:
    void keep(const void* field, const std::type_info& type, Assign, const void*) override {
        slots.push_back({field, &type});
    }
};

// Walks the clone's list in the same order and fills each field from its original.
class Apply final : public FieldVisitor {
public:
    explicit Apply(const std::vector<Slot>& from) : FieldVisitor(Walk::Copy), from_(from) {}
    bool matched() const { return !mismatch_ && next_ == from_.size(); }

private:
    void keep(const void* field, const std::type_info& type, Assign assign, const void* target) override {
        if (mismatch_ || next_ >= from_.size() || *from_[next_].type != type) {
            mismatch_ = true;
            return;
        }
        // The clone is never const; its list is, so that a dump cannot write.
        assign(const_cast<void*>(field), from_[next_++].field, target);
    }
    const std::vector<Slot>& from_;
    size_t next_ = 0;
    bool mismatch_ = false;
};

}  // namespace

void Component::CopyFieldsFrom(const Component& original) {
    const Component& self = *this;  // typeid of a named object: no side effects to evaluate
    if (typeid(self) != typeid(original)) {
        Log::Errorf("CopyFieldsFrom: a {} cannot take the fields of a {}", TypeName(), original.TypeName());
        return;
    }
    Gather gather;
    original.VisitFields(gather);
    Apply apply(gather.slots);
    VisitFields(apply);
    // Only a list that branches on the object's state walks differently on two objects.
    if (!apply.matched())
        Log::Errorf("CopyFieldsFrom: the field list of {} walked differently on the original and the clone",
                    TypeName());
}

}  // namespace engine
