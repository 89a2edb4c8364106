#pragma once

namespace Limb::Components {

// The player confirmed the new hand.
struct HandSelectedEvent {};

}  // namespace Limb::Components
