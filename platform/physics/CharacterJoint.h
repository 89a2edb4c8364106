#pragma once
// A ball joint with a cone and twist limit, for limbs. `axis` (twist) and
// `swingAxis` are in the joint's object's local space. The body may twist about
// `axis` by up to ±twistLimit degrees, swing about `swingAxis` by up to ±swing1Limit
// and about the third axis (axis × swingAxis) by up to ±swing2Limit. Limits are
// clamped to 0.5..180 degrees.

#include "platform/physics/Joint.h"

namespace Platform {

class CharacterJoint final : public Cloneable<CharacterJoint, Joint> {
public:
    std::string TypeName() const override { return "CharacterJoint"; }
    JointKind Kind() const override { return JointKind::Character; }

    glm::vec3 axis() const { return _axis; }
    void SetAxis(glm::vec3 axis) {
        _axis = axis;
        JointChanged();
    }
    glm::vec3 swingAxis() const { return _swingAxis; }
    void SetSwingAxis(glm::vec3 axis) {
        _swingAxis = axis;
        JointChanged();
    }
    float twistLimit() const { return _twistLimit; }
    void SetTwistLimit(float degrees) {
        _twistLimit = degrees;
        JointChanged();
    }
    float swing1Limit() const { return _swing1Limit; }
    void SetSwing1Limit(float degrees) {
        _swing1Limit = degrees;
        JointChanged();
    }
    float swing2Limit() const { return _swing2Limit; }
    void SetSwing2Limit(float degrees) {
        _swing2Limit = degrees;
        JointChanged();
    }

private:
    glm::vec3 _axis{1.0f, 0.0f, 0.0f};
    glm::vec3 _swingAxis{0.0f, 1.0f, 0.0f};
    float _twistLimit = 20.0f;
    float _swing1Limit = 40.0f;
    float _swing2Limit = 40.0f;
};

}  // namespace Platform
