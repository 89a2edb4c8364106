#pragma once
// The finish screen every operation shows once it is done: the patient's
// portrait, a check mark per finished operation of the day, the day's progress
// bar, and the stamp with the money text after the third operation.

#include "operation/hud/OperationHudUc.h"

namespace Operation {

class FinishScreen {
public:
    static constexpr int OperationsPerDay = 3;

    // Fills the screen from LevelManager's flags and ZombieManager's portrait, then
    // shows it. Returns the number of operations done (0 to 3).
    static int Fill(OperationHudUc& hud);
};

}  // namespace Operation
