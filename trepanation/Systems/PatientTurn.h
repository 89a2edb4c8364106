#pragma once
// The patient turns about its own up axis: while the grinder cuts, and by one
// step after each staple.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Transform.h"

namespace Trepanation::Systems {

// A positive turn takes the patient's forward toward its right, seen from above.
inline void TurnAboutOwnUp(Platform::Transform& patient, float degrees) {
    patient.SetLocalRotation(patient.LocalRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}

}  // namespace Trepanation::Systems
