#pragma once
// Position, rotation and scale of an object relative to its parent. World values are derived
// through the parent chain. Axes as in the classic engine: x right, y up, z forward.
#include "engine/core/component.h"
#include "engine/math/types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
public:
    // Local values.
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    Transform* parent() const;
    // worldPositionStays: keep the world pose (true) or the local values (false).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // A descendant by relative path "a/b/c".
    Transform* Find(const std::string& path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    int GetSiblingIndex() const;

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& degrees);
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(const Vector3& degrees);
    // Scale of the whole chain, ignoring rotation skew.
    Vector3 lossyScale() const;

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void setForward(const Vector3& f);

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    // The same matrix, worked out once per `pass` for this transform and each of its parents:
    // for a caller that reads many transforms of one tree while nothing moves (culling). Between
    // passes the matrix is rebuilt only when the local values or a parent's matrix changed.
    const Matrix4& localToWorldForPass(uint64_t pass) const;
    // Changes whenever localToWorldForPass gives a different matrix; never repeats, so a caller
    // can keep what it derived from the matrix while the number stays the same.
    uint64_t passMatrixVersion() const { return passVersion_; }
    // A pass number no caller has used yet (culling and the physics sync share the cache).
    static uint64_t NewPass();
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3{0, 1, 0});
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3{0, 1, 0});
    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);

private:
    std::vector<std::unique_ptr<GameObject>>& siblings() const;
    mutable Matrix4 passMatrix_{1};
    mutable uint64_t pass_ = 0;
    // What passMatrix_ was built from.
    mutable uint64_t passVersion_ = 0;
    mutable uint64_t parentVersionUsed_ = 0;
    mutable Vector3 positionUsed_{0, 0, 0};
    mutable Quaternion rotationUsed_{1, 0, 0, 0};
    mutable Vector3 scaleUsed_{1, 1, 1};
};

}  // namespace engine
