#pragma once

namespace Office::Components {

// Next to a ReadyToAnimateEvent on the same entity: the swap may run now.
struct AnimateEvent {};

}  // namespace Office::Components
