#pragma once

namespace Trepanation::Components {

// The last staple is set: the operation is done.
struct CompletedEvent {};

}  // namespace Trepanation::Components
