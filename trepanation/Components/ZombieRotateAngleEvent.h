#pragma once

namespace Trepanation::Components {

// A staple was set: the patient turns one step while it exists.
struct ZombieRotateAngleEvent {};

}  // namespace Trepanation::Components
