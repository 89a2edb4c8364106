#pragma once

namespace Limb::Components {

// The screw is driven in: the operation is done.
struct CompletedEvent {};

}  // namespace Limb::Components
