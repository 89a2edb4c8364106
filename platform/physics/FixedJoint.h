#pragma once
// Holds the body in the pose relative to its connected body (or the world) that it
// had when the joint connected.

#include "platform/physics/Joint.h"

namespace Platform {

class FixedJoint final : public Cloneable<FixedJoint, Joint> {
public:
    std::string TypeName() const override { return "FixedJoint"; }
    JointKind Kind() const override { return JointKind::Fixed; }
};

}  // namespace Platform
