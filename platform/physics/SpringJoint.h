#pragma once
// A spring between the two anchors. It is slack while their distance lies within
// [minDistance, maxDistance] and pulls (or pushes) with spring * excess beyond that,
// damped by damper * the anchors' closing speed. With both distances 0 it pulls the
// anchors together: the rest pose is the one the joint connected in.

#include "platform/physics/Joint.h"

namespace Platform {

class SpringJoint final : public Cloneable<SpringJoint, Joint> {
public:
    std::string TypeName() const override { return "SpringJoint"; }
    JointKind Kind() const override { return JointKind::Spring; }

    float spring() const { return _spring; }  // newtons per metre
    void SetSpring(float spring) { _spring = spring; }
    float damper() const { return _damper; }  // newton-seconds per metre
    void SetDamper(float damper) { _damper = damper; }
    float minDistance() const { return _minDistance; }
    void SetMinDistance(float distance) { _minDistance = distance; }
    float maxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance) { _maxDistance = distance; }

private:
    float _spring = 10.0f;
    float _damper = 0.2f;
    float _minDistance = 0.0f;
    float _maxDistance = 0.0f;
};

}  // namespace Platform
