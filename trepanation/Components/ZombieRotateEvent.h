#pragma once

namespace Trepanation::Components {

// The grinder works: the patient turns while one exists (destroyed when the pointer lets go).
struct ZombieRotateEvent {};

}  // namespace Trepanation::Components
