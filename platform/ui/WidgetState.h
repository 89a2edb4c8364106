#pragma once
// What a HUD widget shows, read in one place for snapshots and scripted clicks:
// the harness names a widget by the HUD behaviour's field and reads this.

#include <string>

#include "platform/ui/Rect.h"

namespace Platform {

class GameObject;

struct WidgetState {
    bool Active = false;   // the object is active in the hierarchy
    bool Enabled = false;  // Active, and its graphic (if any) is enabled
    bool HasButton = false;
    bool Interactable = false;  // the button's interactable flag
    bool Clickable = false;     // a press would reach its listeners (active, enabled, interactable)
    bool HasText = false;
    std::string TextValue;
    bool HasImage = false;
    float Fill = 1.0f;       // the image's fill amount
    std::string SpriteName;  // the image's (for a button: its target image's) sprite; empty for none
    bool OnCanvas = false;   // under a canvas, so ScreenRect means something
    Rect ScreenRect;         // pixels, origin bottom left; its Center() is where a click goes

    static WidgetState Of(const GameObject& object);
};

}  // namespace Platform
