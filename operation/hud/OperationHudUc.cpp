/*
 * Turns hint requests into cursor motion: a request converts screen points to HUD points and
 * stores them in the shared hint state, while a countdown in the frame update decides when the
 * pictures appear. Requests never switch the pictures on themselves. Two named routines run beside
 * the countdown, one carrying the cursor along a swipe, the other playing the press animation for
 * held hints. Awake has to run first, since it finds the animator.
 */
#include "operation/hud/OperationHudUc.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/ScreenMapping.h"

namespace Operation {

void OperationHudUc::Awake() {
    // Update leaves this timer alone until a hint is requested, so the first hint appears only
    // after a full ShowTime counted from that request.
    _hint->time = ShowTime;
    // A scene starts running (operation/startup/EcsStartup.h): the pause button says so.
    if (Platform::Button* pause = pauseButton.Get()) {
        if (Platform::Image* image = pause->image()) image->sprite = pauseSprite;
        // The desktop keys press the buttons themselves, so they do what a tap does.
        pause->shortcutKeys = Platform::KeyBit(Platform::Key::Escape) | Platform::KeyBit(Platform::Key::P);
    }
    if (Platform::Button* sound = soundButton.Get()) sound->shortcutKeys = Platform::KeyBit(Platform::Key::M);
    if (Platform::RectTransform* rect = cursor.Get())
        _hint->cursorAnimator =
            Platform::Ref<Platform::Animator>(rect->gameObject().GetComponentInChildren<Platform::Animator>(true));
    // Invisible until the first hint; the cursor object itself stays active.
    SetPictures(false);
}

void OperationHudUc::Update() {
    if (!_hint->show) return;
    // With PointerHeld a resting finger refills the timer every frame, so the wait counts from its
    // lifting; with PointerDown it counts from the press.
    const bool touched =
        _touchTest == TouchTest::PointerDown ? Platform::Input::GetPointerDown() : Platform::Input::GetPointer();
    if (touched) {
        SetPictures(false);
        _hint->time = ShowTime;
    }
    _hint->time -= Platform::Time::DeltaTime();
    if (_hint->time < 0.0f) SetPictures(true);
}

void OperationHudUc::SetCursorSwipePositions(glm::vec2 startPosition, glm::vec2 endPosition) {
    _hint->show = true;
    _hint->startPoint = ToHud(startPosition);
    _hint->endPoint = ToHud(endPosition);
    if (!_hint->swipe) StartRoutine("Swipe", Swipe());
}

void OperationHudUc::PlaceCursor(glm::vec2 screenPoint) {
    _hint->show = true;
    if (Platform::RectTransform* rect = cursor.Get()) rect->anchoredPosition = ToHud(screenPoint);
}

void OperationHudUc::PlayClick() { PlayState(ClickState); }

// One PlayAfter routine counts every request down: asked for every frame, the
// hint would otherwise start (and allocate) a routine a frame.
void OperationHudUc::StartHoldHint() {
    _holdHints->Add(HoldDelaySeconds, Platform::Time::FrameCount());
    if (!IsRoutineRunning("PlayAfter")) StartRoutine("PlayAfter", PlayAfter());
}

// Update has to stop as well, or it would bring the pictures back once the timer ran out. A swipe
// stopped midway leaves its flag set, so later swipe requests store points but start no routine.
void OperationHudUc::StopHints() {
    SetEnabled(false);
    StopRoutine("Swipe");
    SetPictures(false);
}

void OperationHudUc::SetCursorActive(bool active) {
    if (Platform::RectTransform* rect = cursor.Get()) rect->gameObject().SetActive(active);
}

glm::vec2 OperationHudUc::CursorPosition() const {
    const Platform::RectTransform* rect = cursor.Get();
    return rect ? rect->anchoredPosition : glm::vec2(0.0f);
}

bool OperationHudUc::PicturesShown() const {
    const Platform::Image* handImage = hand.Get();
    const Platform::Image* circleImage = circle.Get();
    return handImage && circleImage && handImage->enabled && circleImage->enabled;
}

glm::vec2 OperationHudUc::ToHud(glm::vec2 screenPoint) const {
    glm::vec2 local(0.0f);
    if (const Platform::RectTransform* rect = parent.Get())
        Platform::ScreenMapping::ScreenPointToLocalPointInRectangle(*rect, screenPoint, mainCamera.Get(), local);
    return local;  // a miss leaves the rectangle's local origin
}

void OperationHudUc::SetPictures(bool enabled) {
    if (Platform::Image* image = hand.Get()) image->enabled = enabled;
    if (Platform::Image* image = circle.Get()) image->enabled = enabled;
}

void OperationHudUc::PlayState(int state) {
    if (Platform::Animator* animator = _hint->cursorAnimator.Get()) animator->Play(state);
}

// Never ends by itself, so StartHoldHint finds it running and later requests join the same queue.
Platform::Routine OperationHudUc::PlayAfter() {
    for (;;) {
        co_await Platform::NextFrame{};
        if (_holdHints->Step(Platform::Time::DeltaTime(), Platform::Time::FrameCount())) PlayState(SwipeState);
    }
}

Platform::Routine OperationHudUc::Swipe() {
    _hint->swipe = true;
    if (Platform::RectTransform* rect = cursor.Get()) rect->anchoredPosition = _hint->startPoint;
    float position = 0.0f;
    PlayState(SwipeState);
    co_await Platform::WaitSeconds{SwipeHoldSeconds};
    for (;;) {
        // Fetched anew after each wait, since the cursor may have gone meanwhile; the loop then
        // ends, but the flag is still cleared below.
        Platform::RectTransform* rect = cursor.Get();
        if (rect == nullptr) break;
        // Both points are read again each step: the caller keeps moving them.
        const glm::vec2 current = rect->anchoredPosition;
        const bool far = std::abs(current.x - _hint->endPoint.x) > SwipeArrival &&
                         std::abs(current.y - _hint->endPoint.y) > SwipeArrival;
        if (!far) break;
        position += Platform::Time::DeltaTime();
        // The clamped value is the share of the way covered: from x 100 to 300, 0.25 gives 150.
        // Clamping keeps a long frame from overshooting the end point.
        rect->anchoredPosition =
            _hint->startPoint + (_hint->endPoint - _hint->startPoint) * std::clamp(position, 0.0f, 1.0f);
        co_await Platform::WaitSeconds{Platform::Time::DeltaTime()};
    }
    // The flag stays set through this rest, so per-frame requests cannot restart the swipe before
    // the cursor has paused at the end.
    co_await Platform::WaitSeconds{SwipeHoldSeconds};
    _hint->swipe = false;
}

}  // namespace Operation
