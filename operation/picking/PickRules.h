#pragma once
// What tells the three pickers apart: the coordinate of the snap-in test, the drag
// plane, and whether a pick-up sends the spare's anchor back to its tray point.

namespace Operation {

struct PickRules {
    int SnapAxis = 2;                   // 0 x, 1 y, 2 z: the coordinate of the snap-in test
    float SnapOffset = 0.0f;            // snap in when StartMovePosition + pointer offset >= socket + this
    int PlaneAxis = 1;                  // the coordinate held fixed while the spare follows the pointer
    float PlaneOffset = 0.0f;           // ... at the tray point's coordinate plus this
    bool AnchorToTrayOnPickUp = false;  // teeth: a pick-up takes the spare out of the socket at once
    float RayLength = 10.0f;            // world units
};

}  // namespace Operation
