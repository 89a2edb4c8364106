#pragma once

namespace Teeth::Components {

// The player confirmed the new teeth: the operation is done.
struct CompletedEvent {};

}  // namespace Teeth::Components
