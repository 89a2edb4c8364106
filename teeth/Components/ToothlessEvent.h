#pragma once

namespace Teeth::Components {

// Enough old teeth are knocked out: the inserting phase opens.
struct ToothlessEvent {};

}  // namespace Teeth::Components
