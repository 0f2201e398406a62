/*
 * Keeps the object tree in order and turns local pose values into world ones. The tree lives in
 * the game objects: a plain parent pointer upward and owning child lists downward, with parentless
 * objects owned by their scene's root list. World position, rotation and scale are worked out by
 * walking up the parents on each call, and the world setters convert back to local values through
 * the parent, so a changed local field shows at once in the whole subtree. The exception is the
 * per-pass matrix cache, which keeps its answer for as long as the same nonzero pass number is
 * handed in.
 */
#include "engine/core/transform.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent_;
    return p ? p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children_.size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children_;
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[static_cast<size_t>(index)]->transform();
}

// Each turn takes the name up to the next slash and goes down to the first direct child bearing
// it, so a later sibling of the same name is out of reach. For "a/b" the parts start at 0 and 2,
// then start becomes 4, past the size of 3, and the walk ends. An empty path or a trailing slash
// still yields one empty part, which matches only a child with an empty name. A part without a
// match ends in null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string_view part(path.data() + start, slash - start);
        const Transform* next = nullptr;
        for (auto& child : cur->gameObject()->children_)
            if (child->name == part) {
                next = child->transform();
                break;
            }
        cur = next;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
    const GameObject* o = gameObject();
    while (o->parent_) o = o->parent_;
    return o->transform();
}

// The walk begins at this transform, so it counts as a child of itself. SetParent relies on that
// to refuse an object as its own parent. A null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

// The list that owns this object: its parent's children, or the scene's roots when it has no
// parent. The callers search it for the object and use the hit unchecked, so the object must be in
// the list its parent_ points to.
std::vector<std::unique_ptr<GameObject>>& Transform::siblings() const {
    GameObject* o = gameObject();
    return o->parent_ ? o->parent_->children_ : o->scene_->roots_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject();
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a loop
    // The world pose is read while the old parent chain still applies; after the move the same
    // calls would answer for the new parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();

    auto& from = siblings();
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == self; });
    // Ownership is taken out before the erase. Erasing the slot while it still held the pointer
    // would destroy the object and its transform in the middle of this call.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    if (newParent) {
        GameObject* np = newParent->gameObject();
        self->parent_ = np;
        if (np->scene_ != self->scene_) self->setSceneRecursive(np->scene_);
        np->children_.push_back(std::move(owned));
    } else {
        // An object that loses its parent stays in its present scene and joins the end of that
        // scene's roots.
        self->parent_ = nullptr;
        self->scene_->roots_.push_back(std::move(owned));
    }
    GameObject::structureChanged();
    if (self->holdsTagged()) self->scene_->tags_.Reordered();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        // The local scale is the old world scale divided by the new parent's, axis by axis: 6
        // under a parent of 2 becomes 3. An axis where the parent has 0 takes the world value as
        // it is, which avoids a division by zero.
        Vector3 ps = parent() ? parent()->lossyScale() : Vector3{1, 1, 1};
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    self->updateActiveInHierarchy();
}

void Transform::SetAsLastSibling() {
    auto& sib = siblings();
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == gameObject(); });
    // Rotating shifts the later siblings down by one and keeps their order: moving B in A B C D
    // gives A C D B. Only the owning pointers move, so the objects stay where they are in memory.
    std::rotate(it, it + 1, sib.end());
    GameObject::structureChanged();
    if (gameObject()->holdsTagged()) gameObject()->scene_->tags_.Reordered();
}

void Transform::SetAsFirstSibling() {
    auto& sib = siblings();
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == gameObject(); });
    // The mirror case: moving C in A B C D gives C A B D.
    std::rotate(sib.begin(), it, it + 1);
    GameObject::structureChanged();
    if (gameObject()->holdsTagged()) gameObject()->scene_->tags_.Reordered();
}

int Transform::GetSiblingIndex() const {
    auto& sib = siblings();
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == gameObject(); });
    return static_cast<int>(it - sib.begin());
}

Matrix4 Transform::localToWorldMatrix() const {
    // Read from right to left: a point is scaled first, then rotated, then moved. The parent's
    // matrix goes on the left because it applies after all of these.
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(Matrix4(1.0f), localScale);
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

// Needs a nonzero scale on each axis of the whole chain, since a flattened matrix has no inverse.
// InverseTransformPoint, and through it setPosition under a parent, depend on this.
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The first number is 1, which leaves 0 to mean "no pass" in localToWorldForPass.
uint64_t Transform::NewPass() {
    static uint64_t passes = 0;
    return ++passes;
}

const Matrix4& Transform::localToWorldForPass(uint64_t pass) const {
    // Pass 0 never takes this shortcut, so it compares the inputs afresh on each call.
    if (pass_ == pass && pass != 0) return passMatrix_;
    // Versions come from one counter, so a parent's number names exactly one matrix of one
    // transform: a new parent, or no parent (0), never matches what was used before.
    static uint64_t versions = 0;
    const Transform* p = parent();
    // The parent is brought up to date first; its version is only valid for the comparison below
    // after this call.
    const Matrix4* parentMatrix = p ? &p->localToWorldForPass(pass) : nullptr;
    const uint64_t parentVersion = p ? p->passVersion_ : 0;
    // Stamped before the comparison, so a transform found unchanged also answers at once for the
    // rest of the pass.
    pass_ = pass;
    // Version 0 means never built. Without this test a new root with default local values would
    // match the initial fields and keep version 0, which its children would take for having no
    // parent.
    if (passVersion_ != 0 && parentVersion == parentVersionUsed_ && localPosition == positionUsed_ &&
        localRotation == rotationUsed_ && localScale == scaleUsed_)
        return passMatrix_;
    // Translation × rotation × scale built directly (no full matrix products), parents first.
    Matrix4 m = glm::mat4_cast(localRotation);
    // The first three columns of a rotation matrix are the turned axes, so multiplying each by its
    // scale equals rotation × scale.
    m[0] *= localScale.x;
    m[1] *= localScale.y;
    m[2] *= localScale.z;
    m[3] = Vector4(localPosition, 1);
    passMatrix_ = parentMatrix ? *parentMatrix * m : m;
    passVersion_ = ++versions;
    parentVersionUsed_ = parentVersion;
    positionUsed_ = localPosition;
    rotationUsed_ = localRotation;
    scaleUsed_ = localScale;
    return passMatrix_;
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::setPosition(const Vector3& pos) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(pos) : pos;
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::setRotation(const Quaternion& q) {
    const Transform* p = parent();
    // The parent's rotation is undone on the left, so that parent × local gives q again in
    // rotation(). Normalizing keeps rounding errors from building up over repeated writes.
    localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const { return Quat::ToEuler(rotation()); }
void Transform::setEulerAngles(const Vector3& d) { setRotation(Quat::Euler(d)); }
Vector3 Transform::localEulerAngles() const { return Quat::ToEuler(localRotation); }
void Transform::setLocalEulerAngles(const Vector3& d) { localRotation = Quat::Euler(d); }

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale : localScale;
}

Vector3 Transform::forward() const { return rotation() * Vector3{0, 0, 1}; }
Vector3 Transform::right() const { return rotation() * Vector3{1, 0, 0}; }
Vector3 Transform::up() const { return rotation() * Vector3{0, 1, 0}; }
void Transform::setForward(const Vector3& f) { setRotation(Quat::LookRotation(f)); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
// Only the rotation applies, so the length of `d` is kept; TransformVector also applies the scale.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const {
    // A fourth component of 0 leaves out the translation, where TransformPoint's 1 includes it.
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // A target at practically the same place gives no direction to look in, so the rotation is
    // left as it is.
    if (Vec3::Magnitude(dir) < 1e-6f) return;
    setRotation(Quat::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // A Self delta is turned but not scaled: one unit forward is one world unit even under a
    // scaled parent.
    setPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& e, Space relativeTo) {
    Quaternion q = Quat::Euler(e);
    // Multiplying on the right turns about the object's own axes; on the left, as in the World
    // case, about the world's axes.
    if (relativeTo == Space::Self) localRotation = glm::normalize(localRotation * q);
    else setRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) localRotation = glm::normalize(localRotation * q);
    else setRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: from (2, 0, 0) around (1, 0, 0), 180
    // degrees about y turns the offset (1, 0, 0) into (-1, 0, 0) and lands at the origin. The same
    // turn is then applied to the rotation, so the object keeps its face to the point.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

}  // namespace engine
