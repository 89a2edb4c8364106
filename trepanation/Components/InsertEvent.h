#pragma once

namespace Trepanation::Components {

// The old brain is out: a new item can be put in.
struct InsertEvent {};

}  // namespace Trepanation::Components
