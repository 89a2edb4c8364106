#pragma once
// Access to the HUD's scene-only parts: the content registration of every
// operation HUD's shared fields, and the wiring of a HUD built in code.

#include "operation/hud/OperationHudUc.h"

namespace Operation {

struct HudContentAccess {
    // `type` is the Platform::Content::TypeBuilder of the HUD class.
    template <class Builder>
    static void AddFields(Builder type) {
        type.Field("soundButton", &OperationHudUc::soundButton)
            .Required()
            .Field("pauseButton", &OperationHudUc::pauseButton)
            .Required()
            .Field("pauseSprite", &OperationHudUc::pauseSprite)
            .Required()
            .Field("playSprite", &OperationHudUc::playSprite)
            .Required()
            .Field("finishScreenParent", &OperationHudUc::finishScreenParent)
            .Required()
            .Field("avatar", &OperationHudUc::avatar)
            .Required()
            .Field("stamp", &OperationHudUc::stamp)
            .Required()
            .Field("progressBar", &OperationHudUc::progressBar)
            .Required()
            .Field("moneyText", &OperationHudUc::moneyText)
            .Required()
            .Field("teethCheckMark", &OperationHudUc::teethCheckMark)
            .Required()
            .Field("handCheckMark", &OperationHudUc::handCheckMark)
            .Required()
            .Field("brainCheckMark", &OperationHudUc::brainCheckMark)
            .Required()
            .Field("parent", &OperationHudUc::parent)
            .Required()
            .Field("mainCamera", &OperationHudUc::mainCamera)  // none on an overlay canvas
            .Field("cursor", &OperationHudUc::cursor)
            .Required()
            .Field("hand", &OperationHudUc::hand)
            .Required()
            .Field("circle", &OperationHudUc::circle)
            .Required();
    }

    // A HUD put together in code (tests, tools) gets its cursor parts here.
    static void SetCursorParts(OperationHudUc& hud, Platform::RectTransform* parent, Platform::Camera* camera,
                               Platform::RectTransform* cursor, Platform::Image* hand, Platform::Image* circle) {
        hud.parent = Platform::Ref<Platform::RectTransform>(parent);
        hud.mainCamera = Platform::Ref<Platform::Camera>(camera);
        hud.cursor = Platform::Ref<Platform::RectTransform>(cursor);
        hud.hand = Platform::Ref<Platform::Image>(hand);
        hud.circle = Platform::Ref<Platform::Image>(circle);
    }
};

}  // namespace Operation
