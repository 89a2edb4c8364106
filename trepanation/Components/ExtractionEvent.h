#pragma once

namespace Trepanation::Components {

// The skull is cut all round: the cap comes off and the brain can be taken out.
struct ExtractionEvent {};

}  // namespace Trepanation::Components
