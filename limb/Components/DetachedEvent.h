#pragma once

namespace Limb::Components {

// The old hand has been torn off.
struct DetachedEvent {};

}  // namespace Limb::Components
