#pragma once
// What the three operation HUDs (each scene's EmitterUc) share: the widgets the
// HUD logic wires and fills, and the hint cursor the tutorial drives.
//
// The hint cursor is a pointing hand with a circle placed over a point of the
// scene. Its pictures stay hidden until the first hint is asked for, hide at each
// touch, and come back once ShowTime seconds have passed without one. Swipes run
// as a routine that follows end points the caller keeps moving. Everything counts
// scaled time, so a pause freezes the cursor too.
//
// The members differ in small points, chosen by the derived class: what counts as
// a touch (the pointer going down, or being held), and what hiding does (the
// teeth HUD stops its hints for good, the others switch the cursor object off).

#include <string>

#include <glm/vec2.hpp>

#include "operation/hud/HoldHintQueue.h"
#include "platform/animation/Animator.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Operation {

class OperationHudUc : public Platform::Behaviour {
public:
    static constexpr float ShowTime = 1.0f;          // seconds without a touch before the cursor shows again
    static constexpr float SwipeHoldSeconds = 0.5f;  // at the start and at the end of a swipe
    static constexpr float SwipeArrival = 0.1f;      // per-axis distance that ends the travel
    static constexpr float HoldDelaySeconds = 1.0f;  // a hold hint turns into the press animation after this

    enum class TouchTest { PointerDown, PointerHeld };

    // Widgets, authored in the scene.
    Platform::Ref<Platform::Button> soundButton;  // its picture shows the mute state
    Platform::Ref<Platform::Button> pauseButton;
    Platform::SpritePtr pauseSprite;                         // pause button while running
    Platform::SpritePtr playSprite;                          // pause button while paused
    Platform::Ref<Platform::GameObject> finishScreenParent;  // activated when the operation is done
    Platform::Ref<Platform::Image> avatar;                   // the patient's portrait
    Platform::Ref<Platform::Image> stamp;                    // shown after the day's third operation
    Platform::Ref<Platform::Image> progressBar;              // filled by operations done / 3
    Platform::Ref<Platform::Text> moneyText;                 // authored wording, shown with the stamp
    Platform::Ref<Platform::Image> teethCheckMark;
    Platform::Ref<Platform::Image> handCheckMark;
    Platform::Ref<Platform::Image> brainCheckMark;

    OperationHudUc() = default;

    // A swipe between two screen points (pixels, origin bottom left). Asking every
    // frame only moves the end points of the swipe under way.
    void SetCursorSwipePositions(glm::vec2 startPosition, glm::vec2 endPosition);

    void Awake() override;
    void Update() override;

    // Read-only views for tests and snapshots.
    bool HintRequested() const { return _hint->show; }
    bool Swiping() const { return _hint->swipe; }
    float TimeToShow() const { return _hint->time; }
    glm::vec2 CursorPosition() const;
    bool PicturesShown() const;

protected:
    explicit OperationHudUc(TouchTest touchTest) : _touchTest(touchTest) {}

    // The pieces the members' public operations are made of.
    void PlaceCursor(glm::vec2 screenPoint);  // also marks the hint as requested
    void PlayClick();
    void StartHoldHint();               // a press animation one second after every call
    void StopHints();                   // teeth Hide(): per-frame step off, swipe stopped, pictures off
    void SetCursorActive(bool active);  // limb and trepanation Hide() / Show()

    // Authored, private to the HUD.
    Platform::Ref<Platform::RectTransform> parent;  // the rectangle whose local points place the cursor
    Platform::Ref<Platform::Camera> mainCamera;     // maps screen points onto `parent`
    Platform::Ref<Platform::RectTransform> cursor;  // its anchored position is the hint point
    Platform::Ref<Platform::Image> hand;            // the pointing-hand picture
    Platform::Ref<Platform::Image> circle;          // the circle picture

private:
    friend struct HudContentAccess;  // the content registration sets the authored cursor parts

    static constexpr int ClickState = Platform::Animator::StringToHash("Click");
    static constexpr int SwipeState = Platform::Animator::StringToHash("Swipe");

    glm::vec2 ToHud(glm::vec2 screenPoint) const;
    void SetPictures(bool enabled);
    void PlayState(int state);
    Platform::Routine PlayAfter();
    Platform::Routine Swipe();

    // The hint cursor as it plays; a copy starts with no hint shown.
    struct Hint {
        Platform::Ref<Platform::Animator> cursorAnimator;
        float time = ShowTime;       // seconds left until the pictures reappear; goes below zero
        bool show = false;           // a hint has been asked for; stays set for the scene
        glm::vec2 startPoint{0.0f};  // swipe start, in `parent` units
        glm::vec2 endPoint{0.0f};    // swipe end, in `parent` units
        bool swipe = false;          // a Swipe routine runs
    };

    TouchTest _touchTest = TouchTest::PointerDown;  // chosen by the derived HUD
    Platform::RunState<Hint> _hint;
    Platform::RunState<HoldHintQueue> _holdHints;  // presses the hold hints asked for, counted by PlayAfter
};

}  // namespace Operation
