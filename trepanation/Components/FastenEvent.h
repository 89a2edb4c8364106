#pragma once

namespace Trepanation::Components {

// The player confirmed the item: the head is closed and stapled.
struct FastenEvent {};

}  // namespace Trepanation::Components
